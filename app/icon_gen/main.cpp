// Build-time tool: writes the program's icon for the desktop's icon theme and the page,
// as a PNG of SIZE pixels (maskable: for an installed web app), or as the scalable SVG.
// Usage: icon_gen SIZE OUTPUT.png | icon_gen maskable SIZE OUTPUT.png | icon_gen svg OUTPUT.svg
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "backends/sim/media.hpp"
#include "scene/icon.hpp"

int main(int argc, char** argv) {
    const bool maskable = argc == 4 && std::strcmp(argv[1], "maskable") == 0;
    if (argc != 3 && !maskable) {
        std::fprintf(stderr, "usage: %s SIZE OUTPUT.png | %s maskable SIZE OUTPUT.png | %s svg OUTPUT.svg\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    try {
        if (std::strcmp(argv[1], "svg") == 0) {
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
