#pragma once
// The raster as the window and the page show it: rows through the palette into 32-bit
// pixels, each pixel a whole-number square of them.
#include <algorithm>
#include <array>
#include <cstdint>

#include "services/raster.hpp"

namespace zym {

// Where the picture stands in an output of width x height: the largest whole scale that
// fits, at least 1, centred; a smaller output crops it at scale 1.
struct Placement {
    int scale = 1, left = 0, top = 0;
    // The output's columns that the picture's `source` columns cover, cut at its width;
    // the same for rows and its height.
    ColumnSpan columns(ColumnSpan source, int width) const { return cut(left, source, width); }
    RowSpan rows(RowSpan source, int height) const { return cut(top, source, height); }
    Span cut(int offset, Span source, int size) const {
        return {std::max(offset + source.first * scale, 0), std::min(offset + source.end * scale, size)};
    }
};
Placement place_picture(int width, int height);

// Writes `columns` of `rows` of the raster, each palette index as `colours[index]`, at
// `placement` into 32-bit pixels of an output of width x height whose rows are `pitch`
// bytes apart; what falls outside the output is left out.
void convert_rows(const Raster& raster, RowSpan rows, ColumnSpan columns, const std::array<std::uint32_t, 16>& colours,
                  Placement placement, void* pixels, int pitch, int width, int height);

}  // namespace zym
