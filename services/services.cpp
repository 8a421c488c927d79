/*
 * Passes the game's drawing, text and music calls on to the member that does the work. The check
 * point ahead of each one runs at most one waiting handler, which may itself call these methods,
 * so its output lands before that of the call it interrupted. Number arguments are already
 * evaluated by then and keep their old values.
 */
#include "services/services.hpp"

namespace zym {

// The members are fully built before this body runs, so the platform receives pointers to finished
// objects.
Services::Services(Platform& p) : platform(p) { platform.connect(&keyboard, &music, &raster); }

// Runs before the members are destroyed, so the platform drops its pointers while they are still
// valid.
Services::~Services() { platform.connect(nullptr, nullptr, nullptr); }

void Services::open_screen() {
    check_point();
    raster.open_screen();
}
void Services::draw_line(int x1, int y1, int x2, int y2, int colour) {
    check_point();
    raster.draw_line(x1, y1, x2, y2, colour);
}
void Services::draw_box(int x1, int y1, int x2, int y2, int colour) {
    check_point();
    raster.draw_box(x1, y1, x2, y2, colour);
}
void Services::fill_box(int x1, int y1, int x2, int y2, int colour) {
    check_point();
    raster.fill_box(x1, y1, x2, y2, colour);
}
void Services::flood_fill(int x, int y, int paint, int border) {
    check_point();
    raster.flood_fill(x, y, paint, border);
}
void Services::draw_circle(int x, int y, int radius, int colour) {
    check_point();
    raster.draw_circle(x, y, radius, colour);
}
void Services::set_text_cursor(int row, int column) {
    check_point();
    raster.set_text_cursor(row, column);
}
void Services::write_text(std::string_view text) {
    check_point();
    raster.write_text(text);
}
void Services::write_number(double v) {
    check_point();
    raster.write_number(v);
}
void Services::run_draw_string(std::string_view text) {
    check_point();
    draw.run_draw_string(text);
}
void Services::play_music(std::string_view text) {
    check_point();
    music.play_music(text);
}

}  // namespace zym
