/*
 * Fits the game's picture into an output of any size and writes its rows there as 32-bit colours.
 * The placement computed first gives the whole-number scale and the margins; the conversion then
 * clips to the output, so a picture larger than it is cropped.
 */
#include "platform/picture.hpp"

#include <algorithm>
#include <cstring>

namespace zym {

Placement place_picture(int width, int height) {
    Placement p;
    // A 640 by 480 picture in 1920 by 1080 gets scale 2, left 320 and top 60. The scale never
    // falls below 1, so a smaller output gives negative margins.
    p.scale = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
    p.left = (width - kScreenWidth * p.scale) / 2;
    p.top = (height - kScreenHeight * p.scale) / 2;
    return p;
}

void convert_rows(const Raster& raster, RowSpan rows, const std::array<std::uint32_t, 16>& colours,
                  Placement placement, void* pixels, int pitch, int width, int height) {
    const int s = placement.scale;
    // The picture's columns that land inside the output.
    const int first_x = std::max(0, (-placement.left + s - 1) / s);
    const int end_x = std::min(kScreenWidth, (width - placement.left + s - 1) / s);
    if (first_x >= end_x) return;
    const std::uint8_t* source = raster.pixels().data();
    auto* out = static_cast<std::uint8_t*>(pixels);
    for (int y = rows.first; y < rows.end; ++y) {
        const int out_top = placement.top + y * s;
        if (out_top + s <= 0 || out_top >= height) continue;
        const int first_line = std::max(out_top, 0), end_line = std::min(out_top + s, height);
        // The pitch counts bytes, so the line is found on the byte pointer before the cast to
        // 32-bit pixels.
        auto* line = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(first_line) * pitch);
        const std::uint8_t* row = source + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
        for (int x = first_x; x < end_x; ++x) {
            // Each pixel value is used unchecked as an index, so it must be below 16.
            const std::uint32_t colour = colours[row[x]];
            const int out_x = placement.left + x * s;
            for (int i = std::max(out_x, 0); i < std::min(out_x + s, width); ++i) line[i] = colour;
        }
        // The other lines of a scaled row are copies of the first.
        const int from = std::max(placement.left + first_x * s, 0);
        const int to = std::min(placement.left + end_x * s, width);
        for (int l = first_line + 1; l < end_line; ++l)
            std::memcpy(out + static_cast<std::ptrdiff_t>(l) * pitch + from * 4, line + from,
                        static_cast<std::size_t>(to - from) * 4);
    }
}

}  // namespace zym
