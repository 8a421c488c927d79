#pragma once
// The program's icon: the middle row's alien in its green, drawn by the draw-string
// interpreter and blown up by a whole factor into a square, the rest transparent. The
// window and the desktop's icon theme show the same picture.
#include <cstdint>
#include <vector>

namespace zym {

struct Icon {
    int size = 0;
    std::vector<std::uint8_t> rgba;  // size x size pixels, 4 bytes each, rows top down
};

// An icon `size` pixels square; at least as big as the sprite.
Icon draw_icon(int size);

}  // namespace zym
