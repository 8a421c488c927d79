#pragma once
// Reads back the PNG files the virtual machine writes: 640 x 480 RGB, one IDAT chunk.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zym::testing {

struct Image {
    std::vector<std::uint8_t> rgb;  // 640 x 480 x 3; empty when the bytes are no such PNG
    std::array<std::uint8_t, 3> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * 640 + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline Image decode_png(const std::vector<std::uint8_t>& png) {
    Image image;
    if (png.size() < 41 || std::string(png.begin() + 37, png.begin() + 41) != "IDAT") return image;
    const std::uint32_t size = (png[33] << 24) | (png[34] << 16) | (png[35] << 8) | png[36];
    std::vector<std::uint8_t> rows(480 * (1 + 640 * 3));
    uLongf unpacked = rows.size();
    if (uncompress(rows.data(), &unpacked, png.data() + 41, size) != Z_OK || unpacked != rows.size()) return image;
    for (int y = 0; y < 480; ++y) {
        const auto* row = rows.data() + y * (1 + 640 * 3) + 1;
        image.rgb.insert(image.rgb.end(), row, row + 640 * 3);
    }
    return image;
}

}  // namespace zym::testing
