// Build-time tool: writes the program's icon as a PNG for the desktop's icon theme.
// Usage: icon_gen SIZE OUTPUT.png
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/sim/media.hpp"
#include "scene/icon.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE OUTPUT.png\n", argv[0]);
        return 2;
    }
    try {
        const zym::Icon icon = zym::draw_icon(std::atoi(argv[1]));
        zym::write_file(argv[2], zym::encode_png_rgba(icon.size, icon.size, icon.rgba));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
