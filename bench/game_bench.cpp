// The game's own hot paths on the virtual machine: one whole march step (draw pass,
// erase pass, move; the waits cost no real time there), and the full scene redraw of a
// wave change.
#include <benchmark/benchmark.h>

#include "backends/sim/sim_platform.hpp"
#include "play/game.hpp"

namespace zym {
namespace {

struct Bench {
    SimPlatform platform;
    Services svc{platform};
    Game game{svc};
    Bench() {
        svc.open_screen();
        game.lives = 4;
        game.formation_y = 130;
        svc.fill_box(0, 100, 640, 470, 1);
        game.draw_scene();
        new_wave();
    }
    void new_wave() {
        game.formation_y = 130;
        try {
            game.start_wave();
        } catch (const Jump&) {
        }
    }
};

void BM_MarchStep(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        try {
            b.game.run_march_step();
        } catch (const Jump&) {
            b.new_wave();  // landed or lost: march again from the top
        }
    }
}
BENCHMARK(BM_MarchStep);

void BM_DrawScene(benchmark::State& state) {
    Bench b;
    for (auto _ : state) b.game.draw_scene();
}
BENCHMARK(BM_DrawScene);

}  // namespace
}  // namespace zym
