#pragma once
// The draw-string interpreter: a pen that moves over the screen drawing lines behind it,
// changes colour, flood-fills and runs other draw strings held in text variables.
#include <string_view>

#include "services/raster.hpp"
#include "services/references.hpp"

namespace zym {

class DrawStrings {
public:
    // Deepest nesting of "X" before the program stops with "Out of stack space".
    static constexpr int kMaxNesting = 256;

    DrawStrings(Raster& raster, const VariableTable& variables) : raster_(raster), variables_(variables) {}

    // Runs one draw string from its first character to its last.
    void run_draw_string(std::string_view text);

private:
    void run(std::string_view text, int depth);
    void move_by(int dx, int dy);  // a relative move: scaled and rotated
    void move_to(int x, int y);

    Raster& raster_;
    const VariableTable& variables_;
    bool no_draw_ = false;
    bool no_update_ = false;
    int scale_ = 0;      // 0: none; else relative moves are multiplied by scale / 4
    int angle_ = 0;      // degrees, counter-clockwise on the screen
    unsigned openings_ = 0;  // the raster's openings when scale and angle were last reset
};

}  // namespace zym
