#pragma once
// Line lettering: glyphs made of strokes, each a line or a box outline, given as offsets
// from the glyph's top-left corner.
#include <initializer_list>
#include <vector>

namespace zym {

class Services;

struct Stroke {
    int x1, y1, x2, y2;
    bool box = false;
};
using Glyph = std::vector<Stroke>;

// Draws each stroke of `glyph` from (x, y) in `colour`.
void draw_glyph(Services& svc, const Glyph& glyph, int x, int y, int colour);

// A word: glyphs with their x positions, all with the same top y.
struct Placed {
    const Glyph* glyph;
    int x;
};
void draw_word(Services& svc, std::initializer_list<Placed> letters, int y, int colour);

}  // namespace zym
