// The music-string player on any statements (one a line) on the virtual clock: it may
// stop with a run-time error, never crash. A statement can queue minutes of music, so a
// run stops after a fixed number of waits. Variables as in the draw-string target.
#include "backends/sim/sim_platform.hpp"
#include "fuzz_input.hpp"
#include "services/errors.hpp"
#include "services/services.hpp"

namespace {

struct StepLimit {};

// The virtual machine, stopped after so many waits.
class LimitedPlatform : public zym::SimPlatform {
protected:
    std::optional<zym::Nanos> pace(zym::Nanos limit, Wait kind, zym::Nanos end) override {
        if (++waits_ > 2000) throw StepLimit{};
        return SimPlatform::pace(limit, kind, end);
    }

private:
    int waits_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zym;
    std::vector<std::string> parts = fuzz::split_input(data, size, 3);
    LimitedPlatform platform;
    Services services(platform);
    services.variables.reference(parts[1]);
    services.variables.reference(parts[2]);
    float numbers[std::size(fuzz::kNumbers)];
    for (std::size_t i = 0; i < std::size(numbers); ++i) services.variables.reference(numbers[i] = fuzz::kNumbers[i]);
    try {
        std::size_t start = 0;
        for (std::size_t end; (end = parts[0].find('\n', start)) != std::string::npos; start = end + 1)
            services.music.play_music(std::string_view(parts[0]).substr(start, end - start));
        services.music.play_music(std::string_view(parts[0]).substr(start));
    } catch (const FatalError&) {
    } catch (const ProgramExit&) {
    } catch (const StepLimit&) {
    }
    return 0;
}
