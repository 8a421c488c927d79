#include "scene/icon.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "scene/shapes.hpp"
#include "services/draw_string.hpp"

namespace zym {

Icon draw_icon(int size) {
    Raster raster;
    raster.open_screen();
    VariableTable variables;
    const std::string shape = shapes::kAlienMidFrame1;
    DrawStrings(raster, variables).run_draw_string("BM100,100 C2 X" + variables.reference(shape));

    // The sprite's bounds on the otherwise black screen.
    int left = kScreenWidth, right = -1, top = kScreenHeight, bottom = -1;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (raster.at(x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const int width = right - left + 1, height = bottom - top + 1;
    const int scale = std::min(size / width, size / height);
    if (scale < 1) throw std::invalid_argument("an icon of " + std::to_string(size) + " pixels is too small");

    Icon icon{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
    const int x0 = (size - width * scale) / 2, y0 = (size - height * scale) / 2;
    for (int y = 0; y < height * scale; ++y)
        for (int x = 0; x < width * scale; ++x) {
            const int colour = raster.at(left + x / scale, top + y / scale);
            if (colour == 0) continue;
            std::uint8_t* pixel = &icon.rgba[(static_cast<std::size_t>(y0 + y) * size + x0 + x) * 4];
            pixel[0] = kPalette[colour].r;
            pixel[1] = kPalette[colour].g;
            pixel[2] = kPalette[colour].b;
            pixel[3] = 255;
        }
    return icon;
}

}  // namespace zym
