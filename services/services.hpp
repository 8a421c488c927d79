#pragma once
// The screen, sound and keyboard services as the game sees them. Every operation is one
// statement of the game: it starts with a check point, so key handlers run between
// operations and never inside one.
#include <string>
#include <string_view>

#include "services/draw_string.hpp"
#include "services/keyboard.hpp"
#include "services/music.hpp"
#include "services/platform.hpp"
#include "services/raster.hpp"
#include "services/references.hpp"
#include "services/traps.hpp"

namespace zym {

class Services {
public:
    explicit Services(Platform& platform);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services();

    void check_point() { traps.check_point(); }
    void busy_wait(long count) { traps.busy_wait(count); }
    void busy_wait(long count, int& counter) { traps.busy_wait(count, &counter); }
    void enable_trap(int n) { traps.enable_trap(n); }
    void bind_trap(int n, KeyTraps::Handler handler) { traps.bind_trap(n, std::move(handler)); }

    void open_screen();
    void draw_line(int x1, int y1, int x2, int y2, int colour);
    void draw_box(int x1, int y1, int x2, int y2, int colour);
    void fill_box(int x1, int y1, int x2, int y2, int colour);
    void flood_fill(int x, int y, int paint, int border);
    void draw_circle(int x, int y, int radius, int colour);
    void set_text_cursor(int row, int column);
    void write_text(std::string_view text);
    void write_number(double v);
    void run_draw_string(std::string_view text);
    void play_music(std::string_view text);

    Platform& platform;
    Raster raster;
    VariableTable variables;
    DrawStrings draw{raster, variables};
    KeyTraps traps{platform};
    MusicPlayer music{platform, variables, traps};
    KeyboardBuffer keyboard{traps};
};

}  // namespace zym
