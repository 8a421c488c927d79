// The window's pixels against their definition: output pixel (x, y) is the colour of
// raster pixel ((x - left) / scale, (y - top) / scale) where that lies on the picture
// and in the rows and columns asked for; every other pixel is left as it was.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "timeline/picture.hpp"

namespace zym {
namespace {

TEST(Picture, ConvertedRowsAreTheRasterScaledAndCroppedAtEveryPlacement) {
    Raster raster;
    raster.open_screen();
    std::mt19937 random(7);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (random() % 3) raster.fill_box(x, y, x, y, static_cast<int>(random() % 16));
    std::array<std::uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | (i * 0x10203u);
    constexpr std::uint32_t kUntouched = 0x12345678;
    struct Case {
        int width, height;
        Placement placement;
        RowSpan rows;
        ColumnSpan columns = {0, kScreenWidth};
    };
    const Case cases[] = {
        {640, 480, {1, 0, 0}, {0, 480}},          // the page
        {1280, 960, {2, 0, 0}, {17, 23}},
        {1930, 1445, {3, 5, 2}, {0, 480}},        // black around it
        {2560, 1920, {4, 0, 0}, {470, 480}},
        {3205, 2400, {5, 2, 0}, {1, 3}},
        {601, 470, {1, -19, -5}, {0, 480}},       // a window smaller than the picture
        {1277, 955, {2, -1, -3}, {0, 480}},       // cropped through a scaled pixel
        {1915, 1437, {3, -2, -2}, {0, 480}},
        {7, 5, {3, -4, -1}, {0, 3}},              // one cut pixel on both sides
        {1280, 960, {2, 0, 0}, {240, 256}, {20, 37}},  // a sprite's columns
        {1930, 1445, {3, 5, 2}, {100, 110}, {639, 640}},
        {1277, 955, {2, -1, -3}, {0, 480}, {0, 3}},    // its first column cut by the edge
        {1915, 1437, {3, -2, -2}, {5, 9}, {630, 640}},
        {640, 480, {1, 0, 0}, {0, 480}, {50, 50}},     // no columns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at scale " << c.placement.scale);
        const int pitch = c.width * 4 + 12;
        std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch / 4) * c.height, kUntouched);
        convert_rows(raster, c.rows, c.columns, colours, c.placement, out.data(), pitch, c.width, c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < pitch / 4; ++x) {
                const int sx = x - c.placement.left, sy = y - c.placement.top;
                const int rx = sx >= 0 ? sx / c.placement.scale : -1, ry = sy >= 0 ? sy / c.placement.scale : -1;
                const bool shown = x < c.width && rx >= c.columns.first && rx >= 0 && rx < c.columns.end &&
                                   ry >= c.rows.first && ry < c.rows.end;
                const std::uint32_t want = shown ? colours[raster.at(rx, ry)] : kUntouched;
                if (out[static_cast<std::size_t>(y) * (pitch / 4) + x] != want && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y;
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace zym
