// Build-time tool: writes the program's icon for the desktop's icon theme and the page,
// as a PNG of SIZE pixels (maskable: for an installed web app), as the scalable SVG, as
// a Windows .ico holding one picture of each SIZE, or as the Windows installer's side
// picture (the icon on the game's black, in the 164 x 314 bitmap its first and last pages
// show).
// Usage: icon_gen SIZE OUTPUT.png | icon_gen maskable SIZE OUTPUT.png | icon_gen svg OUTPUT.svg
//      | icon_gen ico OUTPUT.ico SIZE... | icon_gen installer OUTPUT.bmp
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

#include "backends/sim/media.hpp"
#include "scene/icon.hpp"

namespace {

void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A bitmap's header (BITMAPINFOHEADER), uncompressed, rows bottom up.
void put_bitmap_header(std::vector<std::uint8_t>& out, int width, int height, int bits, int image_bytes) {
    const std::pair<int, int> fields[] = {{40, 4}, {width, 4}, {height, 4}, {1, 2}, {bits, 2}, {0, 4},
                                          {image_bytes, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 4}};
    for (const auto& [value, bytes] : fields) put(out, static_cast<std::uint32_t>(value), bytes);
}

// One picture of an .ico: the 256-pixel one as a PNG (what Windows Vista and later take
// at that size), the smaller ones as 32-bit bitmaps with their transparency mask, which
// every part of Windows reads.
std::vector<std::uint8_t> ico_picture(const zym::Icon& icon) {
    if (icon.size >= 256) return zym::encode_png_rgba(icon.size, icon.size, icon.rgba);
    const int n = icon.size, mask_row = (n + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    // Its height counts the colours and the mask together.
    put_bitmap_header(out, n, 2 * n, 32, n * n * 4 + mask_row * n);
    // Rows bottom up, blue green red alpha; then the mask, a bit set where nothing is drawn.
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) {
            const std::uint8_t* p = &icon.rgba[(static_cast<std::size_t>(y) * n + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(mask_row, 0);
        for (int x = 0; x < n; ++x)
            if (icon.rgba[(static_cast<std::size_t>(y) * n + x) * 4 + 3] == 0) row[x / 8] |= 0x80 >> (x % 8);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> encode_ico(char** sizes, int count) {
    std::vector<std::vector<std::uint8_t>> pictures;
    std::vector<int> sides;
    for (int i = 0; i < count; ++i) {
        const int size = std::atoi(sizes[i]);
        if (size < 1 || size > 256)
            throw std::runtime_error(std::string("an .ico holds 1 to 256 pixels, not ") + sizes[i]);
        pictures.push_back(ico_picture(zym::draw_icon(size)));
        sides.push_back(size);
    }
    std::vector<std::uint8_t> out;
    put(out, 0, 2);
    put(out, 1, 2);  // an icon, not a cursor
    put(out, static_cast<std::uint32_t>(count), 2);
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(count);
    for (int i = 0; i < count; ++i) {
        const int side = sides[i] % 256;  // 0 stands for 256
        put(out, static_cast<std::uint32_t>(side | side << 8), 2);
        put(out, 0, 2);
        put(out, 1, 2);   // planes
        put(out, 32, 2);  // bits per pixel
        put(out, static_cast<std::uint32_t>(pictures[i].size()), 4);
        put(out, offset, 4);
        offset += static_cast<std::uint32_t>(pictures[i].size());
    }
    for (const auto& picture : pictures) out.insert(out.end(), picture.begin(), picture.end());
    return out;
}

// The installer's side picture: a .bmp file of 24-bit rows, the icon as wide as the
// picture, in its middle, on black.
std::vector<std::uint8_t> encode_installer_picture() {
    constexpr int kWidth = 164, kHeight = 314, kRow = (kWidth * 3 + 3) / 4 * 4;
    const zym::Icon icon = zym::draw_icon(kWidth);
    const int top = (kHeight - icon.size) / 2;
    std::vector<std::uint8_t> out{'B', 'M'};
    put(out, 14 + 40 + kRow * kHeight, 4);
    put(out, 0, 4);
    put(out, 14 + 40, 4);  // where the rows begin
    put_bitmap_header(out, kWidth, kHeight, 24, kRow * kHeight);
    for (int y = kHeight - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(kRow, 0);
        for (int x = 0; y >= top && y < top + icon.size && x < icon.size; ++x) {
            const std::uint8_t* p = &icon.rgba[(static_cast<std::size_t>(y - top) * icon.size + x) * 4];
            for (int c = 0; c < 3; ++c) row[x * 3 + c] = static_cast<std::uint8_t>(p[2 - c] * p[3] / 255);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bool maskable = argc == 4 && std::strcmp(argv[1], "maskable") == 0;
    const bool ico = argc >= 4 && std::strcmp(argv[1], "ico") == 0;
    if (argc != 3 && !maskable && !ico) {
        std::fprintf(stderr,
                     "usage: %s SIZE OUTPUT.png | %s maskable SIZE OUTPUT.png | %s svg OUTPUT.svg"
                     " | %s ico OUTPUT.ico SIZE... | %s installer OUTPUT.bmp\n",
                     argv[0], argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    try {
        if (ico) {
            zym::write_file(argv[2], encode_ico(argv + 3, argc - 3));
        } else if (std::strcmp(argv[1], "installer") == 0) {
            zym::write_file(argv[2], encode_installer_picture());
        } else if (std::strcmp(argv[1], "svg") == 0) {
            const std::string svg = zym::icon_svg();
            zym::write_file(argv[2], std::vector<std::uint8_t>(svg.begin(), svg.end()));
        } else {
            const int size = std::atoi(argv[maskable ? 2 : 1]);
            const zym::Icon icon = maskable ? zym::draw_maskable_icon(size) : zym::draw_icon(size);
            zym::write_file(argv[argc - 1], zym::encode_png_rgba(icon.size, icon.size, icon.rgba));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
