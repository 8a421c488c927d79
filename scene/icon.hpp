#pragma once
// The program's icon: the middle row's alien in its green, drawn by the draw-string
// interpreter and blown up by a whole factor into a square, the rest transparent. The
// window, the desktop's icon theme and the page show the same picture.
#include <cstdint>
#include <string>
#include <vector>

namespace zym {

struct Icon {
    int size = 0;
    std::vector<std::uint8_t> rgba;  // size x size pixels, 4 bytes each, rows top down
};

// An icon `size` pixels square; at least as big as the sprite.
Icon draw_icon(int size);

// An icon for systems that cut their own shape out of it (an installed web app's
// "maskable" icon): the sprite inside the circle every such mask keeps, on the game's
// black to the edges.
Icon draw_maskable_icon(int size);

// The same picture as a scalable SVG: one square per pixel of the sprite, centred in a
// square view box as the bitmaps centre it.
std::string icon_svg();

}  // namespace zym
