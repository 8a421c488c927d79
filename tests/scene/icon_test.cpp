// The program's icon: the middle row's alien, in its green, scaled whole and centred on
// a transparent square.
#include "scene/icon.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "services/raster.hpp"

namespace zym {
namespace {

TEST(Icon, IsTheMiddleAlienScaledWholeOnTransparency) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const Icon icon = draw_icon(size);
        ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size * size * 4));
        const int scale = size / 13;  // the sprite is 13 x 9 pixels
        int left = size, right = -1, top = size, bottom = -1, opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* p = &icon.rgba[(y * size + x) * 4];
                if (p[3] == 0) {
                    EXPECT_EQ(p[0] + p[1] + p[2], 0);
                    continue;
                }
                EXPECT_EQ(p[3], 255);
                EXPECT_EQ((std::array{p[0], p[1], p[2]}), (std::array{kPalette[2].r, kPalette[2].g, kPalette[2].b}));
                ++opaque;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        EXPECT_EQ(right - left + 1, 13 * scale) << size;
        EXPECT_EQ(bottom - top + 1, 9 * scale) << size;
        EXPECT_LE(std::abs(left - (size - 1 - right)), 1) << size;  // centred
        EXPECT_EQ(opaque % (scale * scale), 0) << size;
    }
    EXPECT_THROW(draw_icon(8), std::invalid_argument);
}

// The maskable icon is opaque to its edges, and every pixel of the sprite, blown up
// whole, lies inside the circle of 80 % of the side that any mask keeps.
TEST(Icon, TheMaskableIconKeepsTheSpriteInsideTheSafeCircleOnBlack) {
    const Icon sprite = draw_icon(13);
    int sprite_pixels = 0;
    for (std::size_t i = 3; i < sprite.rgba.size(); i += 4) sprite_pixels += sprite.rgba[i] != 0;
    for (const int size : {192, 512}) {
        const Icon icon = draw_maskable_icon(size);
        const int scale = static_cast<int>(0.8 * size / std::hypot(13, 9));
        int green = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* p = &icon.rgba[(y * size + x) * 4];
                ASSERT_EQ(p[3], 255) << size;
                if (p[1] == 0) {
                    EXPECT_EQ(p[0] + p[2], 0);
                    continue;
                }
                EXPECT_EQ((std::array{p[0], p[1], p[2]}), (std::array{kPalette[2].r, kPalette[2].g, kPalette[2].b}));
                ++green;
                EXPECT_LE(std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0), 0.4 * size) << size << ": " << x << "," << y;
            }
        EXPECT_EQ(green, sprite_pixels * scale * scale) << size;
    }
}

// The scalable icon has a square exactly where the sprite-sized bitmap has a pixel, each
// in the pixel's colour.
TEST(Icon, TheSvgIsOneSquarePerSpritePixel) {
    const std::string svg = icon_svg();
    EXPECT_NE(svg.find("viewBox=\"0 0 13 13\""), std::string::npos);
    const Icon bitmap = draw_icon(13);
    std::set<std::pair<int, int>> expected, drawn;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            if (bitmap.rgba[(y * 13 + x) * 4 + 3] != 0) expected.insert({x, y});
    const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="1" height="1" fill="#00aa00"/>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it)
        drawn.insert({std::stoi((*it)[1]), std::stoi((*it)[2])});
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(static_cast<std::size_t>(std::count(svg.begin(), svg.end(), '<')) - 2, expected.size());
}

}  // namespace
}  // namespace zym
