#include "services/draw_string.hpp"

#include <cmath>
#include <cstdint>

#include "services/errors.hpp"

namespace zym {

void DrawStrings::run_draw_string(std::string_view text) {
    if (!raster_.is_open()) throw FatalError(kIllegalFunctionCall);
    if (raster_.openings() != openings_) {
        // A newly opened screen starts without scale and rotation.
        openings_ = raster_.openings();
        scale_ = angle_ = 0;
    }
    no_draw_ = no_update_ = false;
    run(text, 0);
}

void DrawStrings::move_to(int x, int y) {
    const Point pen = raster_.pen();
    if (!no_draw_) raster_.draw_line(pen.x, pen.y, x, y, raster_.drawing_colour());
    raster_.set_pen(no_update_ ? pen.x : x, no_update_ ? pen.y : y);
    no_draw_ = no_update_ = false;
}

void DrawStrings::move_by(int dx, int dy) {
    if (scale_ != 0) {
        // In 64 bits: a 16-bit distance times 255 must not overflow on the way.
        dx = static_cast<int>(static_cast<std::int64_t>(dx) * scale_ / 4);
        dy = static_cast<int>(static_cast<std::int64_t>(dy) * scale_ / 4);
    }
    if (angle_ != 0) {
        // Counter-clockwise as the player sees it, with y growing downward.
        const double radians = angle_ * 3.14159265358979323846 / 180.0;
        const double c = std::cos(radians), s = std::sin(radians);
        const double rx = dx * c + dy * s, ry = -dx * s + dy * c;
        dx = static_cast<int>(std::lround(rx));
        dy = static_cast<int>(std::lround(ry));
    }
    const Point pen = raster_.pen();
    move_to(pen.x + dx, pen.y + dy);
}

void DrawStrings::run(std::string_view text, int depth) {
    if (depth >= kMaxNesting) throw FatalError("Out of stack space");
    CommandReader in(text, variables_);
    while (!in.at_end()) {
        const char command = in.take();
        switch (command) {
            case 'U': { const int n = in.read_optional(1); move_by(0, -n); break; }
            case 'D': { const int n = in.read_optional(1); move_by(0, n); break; }
            case 'L': { const int n = in.read_optional(1); move_by(-n, 0); break; }
            case 'R': { const int n = in.read_optional(1); move_by(n, 0); break; }
            case 'E': { const int n = in.read_optional(1); move_by(n, -n); break; }
            case 'F': { const int n = in.read_optional(1); move_by(n, n); break; }
            case 'G': { const int n = in.read_optional(1); move_by(-n, n); break; }
            case 'H': { const int n = in.read_optional(1); move_by(-n, -n); break; }
            case 'M': {
                // Only the sign right after the letter makes the move relative.
                const char first = in.peek();
                const bool relative = first == '+' || first == '-';
                const int x = in.read_number();
                in.expect(',');
                const int y = in.read_number();
                if (relative)
                    move_by(x, y);
                else
                    move_to(x, y);
                break;
            }
            case 'B': no_draw_ = true; break;
            case 'N': no_update_ = true; break;
            case 'C': raster_.set_drawing_colour(in.read_number() & 0xFF); break;
            case 'P': {
                const int paint = in.read_number() & 0xFF;
                in.expect(',');
                const int border = in.read_number() & 0xFF;
                const Point pen = raster_.pen();
                raster_.flood_fill(pen.x, pen.y, paint, border);
                break;
            }
            case 'S': {
                const int n = in.read_number();
                if (n < 1 || n > 255) throw FatalError(kIllegalFunctionCall);
                scale_ = n;
                break;
            }
            case 'A': {
                const int n = in.read_number();
                if (n < 0 || n > 3) throw FatalError(kIllegalFunctionCall);
                angle_ = 90 * n;
                break;
            }
            case 'T': {
                in.expect('A');
                const int n = in.read_number();
                if (n < -360 || n > 360) throw FatalError(kIllegalFunctionCall);
                angle_ = n;
                break;
            }
            case 'X': run(variables_.text_at(in.take_reference()), depth + 1); break;
            default: throw FatalError(kIllegalFunctionCall);
        }
    }
}

}  // namespace zym
