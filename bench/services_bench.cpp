// Costs on the game's hot paths: the empty check point, sprite draw strings, lines, the
// music ticker, and presenting-free busy-waits on the virtual clock.
#include <benchmark/benchmark.h>

#include "backends/sim/sim_platform.hpp"
#include "services/services.hpp"

namespace zym {
namespace {

void BM_EmptyCheckPoint(benchmark::State& state) {
    SimPlatform platform;
    Services services(platform);
    for (auto _ : state) {
        services.check_point();
        // The flag is a plain member: without this the loop would test it once, where the
        // game's code between check points makes every one load it.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EmptyCheckPoint);

void BM_DrawAlienSprite(benchmark::State& state) {
    SimPlatform platform;
    Services services(platform);
    services.open_screen();
    std::string shape =
        "R6 F1 L8 G1 R2 D2 R2 U2 R2 D2 R2 U2 R2 D1 L2 D1 L2 U1 L2 D1 L2 U1 L2 D1 R4 G4 E4 R2 F4 H4 R4";
    const std::string draw = "BM" + number_text(180) + "," + number_text(130) + " C4 X" + services.variables.reference(shape);
    for (auto _ : state) services.run_draw_string(draw);
}
BENCHMARK(BM_DrawAlienSprite);

// A line across the screen, and one to a point millions of pixels away: the second must
// cost about the same, as only its part on the screen is walked.
void BM_Line(benchmark::State& state) {
    Raster raster;
    raster.open_screen();
    const int far = static_cast<int>(state.range(0));
    for (auto _ : state) raster.draw_line(-far, 10, 639 + far, 470, 7);
}
BENCHMARK(BM_Line)->Arg(0)->Arg(4'000'000);

void BM_TickerSecond(benchmark::State& state) {
    // One second of 48 kHz sound with a march note per 35 ticks.
    SimPlatform platform;
    Services services(platform);
    for (auto _ : state) {
        services.play_music("O0");
        services.play_music("L32 G");
        services.busy_wait(62500);
    }
}
BENCHMARK(BM_TickerSecond);

}  // namespace
}  // namespace zym


