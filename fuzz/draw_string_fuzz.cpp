// The draw-string interpreter on any text: it may stop with a run-time error, never crash,
// hang or leave the screen's bounds. Variables: two texts (identifiers 0, 1), then the
// numbers of fuzz_input.hpp (2 on).
//
// A draw string's work grows with each "X": a text that runs itself runs 256 levels deep
// before "Out of stack space", and one that runs another a thousand times runs it a
// thousand times, each full-screen fill costing a millisecond. So that every input ends
// in well under a second, the first text runs no text, the second may run only the
// first, there are at most 8 references to texts in all, and only the string under test
// fills, at most 16 times. The nesting limit itself is a unit test's matter. Each text
// runs twice, the second time from the commands kept from the first.
#include <algorithm>
#include <string>
#include <utility>

#include "fuzz_input.hpp"
#include "services/draw_string.hpp"
#include "services/errors.hpp"

namespace {

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool within_work_limit(const std::vector<std::string>& parts) {
    const std::string first(std::string("\x03\x00\x00", 3)), second(std::string("\x03\x01\x00", 3));
    const auto fills = [](const std::string& text) { return std::count(text.begin(), text.end(), 'P') +
                                                             std::count(text.begin(), text.end(), 'p'); };
    std::size_t references = 0;
    for (const std::string& part : parts) references += count(part, first) + count(part, second);
    return references <= 8 && count(parts[1], first) + count(parts[1], second) == 0 && count(parts[2], second) == 0 &&
           fills(parts[0]) <= 16 && fills(parts[1]) == 0 && fills(parts[2]) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zym;
    static Raster raster;
    std::vector<std::string> parts = fuzz::split_input(data, size, 3);
    if (!within_work_limit(parts)) return -1;  // not kept in the corpus
    VariableTable variables;
    variables.reference(parts[1]);
    variables.reference(parts[2]);
    float numbers[std::size(fuzz::kNumbers)];
    for (std::size_t i = 0; i < std::size(numbers); ++i) variables.reference(numbers[i] = fuzz::kNumbers[i]);
    DrawStrings draw(raster, variables);
    // Run twice on a fresh screen: the second time from the commands kept from the
    // first, which must draw the same pixels and stop with the same error.
    const auto run = [&] {
        raster.open_screen();
        std::string error;
        try {
            draw.run_draw_string(parts[0]);
        } catch (const FatalError& e) {
            error = e.what();
        }
        return std::pair{raster.pixels(), error};
    };
    if (run() != run()) __builtin_trap();
    return 0;
}
