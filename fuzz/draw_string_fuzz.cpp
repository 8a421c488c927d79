// The draw-string interpreter on any text: it may stop with a run-time error, never crash,
// hang or leave the screen's bounds. Variables: two texts (identifiers 0, 1), then the
// numbers of fuzz_input.hpp (2 on).
#include "fuzz_input.hpp"
#include "services/draw_string.hpp"
#include "services/errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zym;
    static Raster raster;
    std::vector<std::string> parts = fuzz::split_input(data, size, 3);
    VariableTable variables;
    variables.reference(parts[1]);
    variables.reference(parts[2]);
    float numbers[std::size(fuzz::kNumbers)];
    for (std::size_t i = 0; i < std::size(numbers); ++i) variables.reference(numbers[i] = fuzz::kNumbers[i]);
    DrawStrings draw(raster, variables);
    raster.open_screen();
    try {
        draw.run_draw_string(parts[0]);
    } catch (const FatalError&) {
    }
    return 0;
}
