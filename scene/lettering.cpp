/*
 * Draws glyphs by adding a position to the offsets of each stroke, and words by placing their
 * glyphs at given x positions on a common top line.
 */
#include "scene/lettering.hpp"

#include "services/services.hpp"

namespace zym {

void draw_glyph(Services& svc, const Glyph& glyph, int x, int y, int colour) {
    for (const Stroke& s : glyph) {
        if (s.box)
            svc.draw_box(x + s.x1, y + s.y1, x + s.x2, y + s.y2, colour);
        else
            svc.draw_line(x + s.x1, y + s.y1, x + s.x2, y + s.y2, colour);
    }
}

void draw_word(Services& svc, std::initializer_list<Placed> letters, int y, int colour) {
    for (const Placed& letter : letters) draw_glyph(svc, *letter.glyph, letter.x, y, colour);
}

}  // namespace zym
