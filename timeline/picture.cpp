#include "timeline/picture.hpp"

#include <algorithm>
#include <cstring>

namespace zym {

Placement place_picture(int width, int height) {
    Placement p;
    p.scale = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
    p.left = (width - kScreenWidth * p.scale) / 2;
    p.top = (height - kScreenHeight * p.scale) / 2;
    return p;
}

namespace {

// Source pixels `count` of `row` into `out`, each `S` output pixels wide (S = 0: `scale`
// wide); the compiler unrolls the fixed widths.
template <int S>
void spread(const std::uint8_t* row, int count, const std::array<std::uint32_t, 16>& colours, std::uint32_t* out,
            int scale) {
    const int s = S ? S : scale;
    for (int x = 0; x < count; ++x, out += s) {
        const std::uint32_t colour = colours[row[x]];
        if constexpr (S == 0) {
            std::fill_n(out, s, colour);
        } else {
            for (int i = 0; i < S; ++i) out[i] = colour;
        }
    }
}

}  // namespace

void convert_rows(const Raster& raster, RowSpan rows, ColumnSpan columns, const std::array<std::uint32_t, 16>& colours,
                  Placement placement, void* pixels, int pitch, int width, int height) {
    const int s = placement.scale, left = placement.left;
    // The output columns the asked-for columns cover, and the source columns wholly
    // inside them; a column cut by the output's edge is written pixel by pixel.
    const auto [from, to] = placement.columns(columns, width);
    if (from >= to) return;
    const int whole_first = (from - left + s - 1) / s, whole_end = (to - left) / s;
    const std::uint8_t* source = raster.pixels().data();
    auto* out = static_cast<std::uint8_t*>(pixels);
    for (int y = rows.first; y < rows.end; ++y) {
        const auto [first_line, end_line] = placement.rows({y, y + 1}, height);
        if (first_line >= end_line) continue;
        auto* line = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(first_line) * pitch);
        const std::uint8_t* row = source + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
        for (int x = from; x < std::min(left + whole_first * s, to); ++x) line[x] = colours[row[(x - left) / s]];
        if (whole_first < whole_end) {
            const int count = whole_end - whole_first;
            std::uint32_t* at = line + left + whole_first * s;
            const std::uint8_t* in = row + whole_first;
            switch (s) {
                case 1: spread<1>(in, count, colours, at, s); break;
                case 2: spread<2>(in, count, colours, at, s); break;
                case 3: spread<3>(in, count, colours, at, s); break;
                case 4: spread<4>(in, count, colours, at, s); break;
                default: spread<0>(in, count, colours, at, s); break;
            }
        }
        for (int x = std::max(left + whole_end * s, from); x < to; ++x) line[x] = colours[row[(x - left) / s]];
        // The other lines of a scaled row are copies of the first.
        for (int l = first_line + 1; l < end_line; ++l)
            std::memcpy(out + static_cast<std::ptrdiff_t>(l) * pitch + from * 4, line + from,
                        static_cast<std::size_t>(to - from) * 4);
    }
}

}  // namespace zym
