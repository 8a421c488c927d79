// Build-time tool: writes the program's icon for the desktop's icon theme, as a PNG of
// SIZE pixels or as the scalable SVG.
// Usage: icon_gen SIZE OUTPUT.png | icon_gen svg OUTPUT.svg
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/sim/media.hpp"
#include "scene/icon.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE OUTPUT.png | %s svg OUTPUT.svg\n", argv[0], argv[0]);
        return 2;
    }
    try {
        if (std::strcmp(argv[1], "svg") == 0) {
            const std::string svg = zym::icon_svg();
            zym::write_file(argv[2], std::vector<std::uint8_t>(svg.begin(), svg.end()));
        } else {
            const zym::Icon icon = zym::draw_icon(std::atoi(argv[1]));
            zym::write_file(argv[2], zym::encode_png_rgba(icon.size, icon.size, icon.rgba));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
