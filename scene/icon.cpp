/*
 * Turns one alien shape into icons, as RGBA bitmaps or as SVG text. Each public function has the
 * shape drawn afresh on a private raster and cropped to its painted pixels, then works from that
 * small grid of palette indices. The two bitmap functions differ in how they choose the whole
 * scale factor and in the background, and share the painting; the SVG needs no scale.
 */
#include "scene/icon.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "scene/shapes.hpp"
#include "services/draw_string.hpp"

namespace zym {

namespace {

// The sprite as the interpreter draws it, cut to its bounds: palette indices, 0 where
// nothing is drawn.
struct Sprite {
    int width = 0, height = 0;
    std::vector<int> colours;  // width x height, rows top down
    int at(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
};

// The position 100,100 does not affect the result, since the crop removes it.
Sprite draw_sprite() {
    Raster raster;
    raster.open_screen();
    VariableTable variables;
    const std::string shape = shapes::kAlienMidFrame1;
    DrawStrings(raster, variables).run_draw_string("BM100,100 C2 X" + variables.reference(shape));

    // The bounds start inside out, so the first painted pixel sets all four.
    int left = kScreenWidth, right = -1, top = kScreenHeight, bottom = -1;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (raster.at(x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Sprite sprite{right - left + 1, bottom - top + 1, {}};
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) sprite.colours.push_back(raster.at(x, y));
    return sprite;
}

// The sprite blown up `scale` times and centred on a square of `size`, on the game's
// black where `opaque`, else on transparency.
Icon paint(const Sprite& sprite, int size, int scale, bool opaque) {
    // The callers' divisions round down to 0 when the sprite does not fit the square.
    if (scale < 1) throw std::invalid_argument("an icon of " + std::to_string(size) + " pixels is too small");
    Icon icon{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
    const auto put = [&](std::size_t pixel, int colour) {
        std::uint8_t* p = &icon.rgba[pixel * 4];
        p[0] = kPalette[colour].r;
        p[1] = kPalette[colour].g;
        p[2] = kPalette[colour].b;
        p[3] = 255;
    };
    if (opaque)
        for (std::size_t pixel = 0; pixel < static_cast<std::size_t>(size) * size; ++pixel) put(pixel, 0);
    // An odd leftover pixel goes to the right or the bottom. A 12 by 8 sprite at scale 2 on a
    // square of 32 starts at 4, 8.
    const int x0 = (size - sprite.width * scale) / 2, y0 = (size - sprite.height * scale) / 2;
    for (int y = 0; y < sprite.height * scale; ++y)
        for (int x = 0; x < sprite.width * scale; ++x)
            if (const int colour = sprite.at(x / scale, y / scale); colour != 0)
                put(static_cast<std::size_t>(y0 + y) * size + x0 + x, colour);
    return icon;
}

}  // namespace

Icon draw_icon(int size) {
    const Sprite sprite = draw_sprite();
    return paint(sprite, size, std::min(size / sprite.width, size / sprite.height), false);
}

Icon draw_maskable_icon(int size) {
    const Sprite sprite = draw_sprite();
    // Whatever mask the system lays over the icon keeps the circle of 80 % of its side.
    const double diagonal = std::hypot(sprite.width, sprite.height);
    // A centred rectangle fits a circle when its diagonal is no longer than the diameter, and
    // rounding down keeps it inside. For size 512 and a 12 by 8 sprite, 409.6 / 14.42 gives 28.
    return paint(sprite, size, static_cast<int>(0.8 * size / diagonal), true);
}

std::string icon_svg() {
    const Sprite sprite = draw_sprite();
    const int side = std::max(sprite.width, sprite.height);
    const int x0 = (side - sprite.width) / 2, y0 = (side - sprite.height) / 2;
    // The crispEdges hint keeps smoothing from showing seams between neighbouring squares.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(side) + ' ' +
                      std::to_string(side) + "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x) {
            const int colour = sprite.at(x, y);
            if (colour == 0) continue;
            // Room for the hash sign, six hex digits and the terminating zero.
            char fill[8];
            std::snprintf(fill, sizeof fill, "#%02x%02x%02x", kPalette[colour].r, kPalette[colour].g, kPalette[colour].b);
            svg += "<rect x=\"" + std::to_string(x0 + x) + "\" y=\"" + std::to_string(y0 + y) +
                   "\" width=\"1\" height=\"1\" fill=\"" + fill + "\"/>\n";
        }
    return svg + "</svg>\n";
}

}  // namespace zym
