// The mystery ship: it sets off after enough march steps, crosses the top 5 pixels a
// step, and pays 50, 100 or 150 points to a shot that ends at the top under it.
#include "play/game.hpp"

namespace zym {

void Game::mystery_timer_step() {
    if (mystery_active == 0) {
        ++mystery_timer;
        if (mystery_timer > 113) mystery_active = 1;
    }
}

void Game::shot_top_check() {
    svc.check_point();
    if (shot_active == 1) {
        shot_active = 0;
        if (mystery_active == 1 && mystery_x - 5 < shot_x && shot_x < mystery_x + 19) bonus_sequence();
    }
    shot_x = 0;
    shot_y = 0;
}

void Game::bonus_sequence() {
    const int x = mystery_x;
    mystery_x_text = number_text(x);
    mystery_erase = "BM" + mystery_x_text + ",117 C0 X";
    scratch_n = 50;
    if (random.next() < 0.77f) scratch_n = 100;
    if (random.next() > 0.77f) scratch_n = 150;
    // The figure's erase box is chosen now: the wait below counts in scratch_n.
    const int bonus = scratch_n;
    draw_shape(mystery_erase, mystery_shape);
    score += bonus;
    if (bonus == 50) {
        // A 5 (top bar, upper-left stem, middle bar, lower-right stem, bottom bar) and a 0.
        svc.draw_line(x + 5, 118, x, 118, 15);
        svc.draw_line(x, 118, x, 123, 15);
        svc.draw_line(x, 123, x + 5, 123, 15);
        svc.draw_line(x + 5, 123, x + 5, 128, 15);
        svc.draw_line(x + 5, 128, x, 128, 15);
    } else {
        svc.draw_line(x - 1, 118, x - 1, 128, 15);  // the 1
        if (bonus == 100) {
            svc.draw_box(x + 1, 118, x + 5, 128, 15);
        } else {
            svc.draw_line(x + 6, 118, x + 1, 118, 15);
            svc.draw_line(x + 1, 118, x + 1, 123, 15);
            svc.draw_line(x + 1, 123, x + 6, 123, 15);
            svc.draw_line(x + 6, 123, x + 6, 128, 15);
            svc.draw_line(x + 6, 128, x + 1, 128, 15);
        }
    }
    svc.draw_box(x + 7, 118, x + 12, 128, 15);
    svc.busy_wait(2500, scratch_n);
    if (bonus == 50)
        svc.fill_box(x, 118, x + 15, 128, 0);
    else
        svc.fill_box(x - 1, 118, x + 12, 128, 0);
    panel_refresh();
    mystery_active = 0;
    mystery_timer = 0;
    mystery_x = kMysteryRestX;
}

}  // namespace zym
