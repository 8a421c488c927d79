// Presenting: rows of the raster through the palette into 32-bit window pixels at scale
// 2, one changed row (a moving sprite's line) and the whole picture (a new window size).
#include <benchmark/benchmark.h>

#include <vector>

#include "timeline/picture.hpp"

namespace zym {
namespace {

void present_rows(benchmark::State& state, RowSpan rows) {
    Raster raster;
    raster.open_screen();
    for (int c = 0; c < 16; ++c) raster.fill_box(c * 40, 0, c * 40 + 39, 479, c);
    std::array<std::uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | (kPalette[i].r << 16) | (kPalette[i].g << 8) | kPalette[i].b;
    const int width = 1280, height = 960;
    std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height);
    const Placement placement = place_picture(width, height);
    for (auto _ : state) {
        convert_rows(raster, rows, {0, kScreenWidth}, colours, placement, window.data(), width * 4, width, height);
        benchmark::DoNotOptimize(window.data());
    }
}

void BM_PresentOneRow(benchmark::State& state) { present_rows(state, {240, 241}); }
void BM_PresentWholePicture(benchmark::State& state) { present_rows(state, {0, kScreenHeight}); }
BENCHMARK(BM_PresentOneRow);
BENCHMARK(BM_PresentWholePicture);

}  // namespace
}  // namespace zym
