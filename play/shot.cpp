// The player's shot: fired by Up, tested against each living alien of the column that a
// march pass is processing, one alien per shot.
#include "play/game.hpp"

namespace zym {

void Game::fire_handler() {
    svc.check_point();
    if (shot_active == 1 || input_locked == 1) return;
    shot_active = 1;
    shot_x = cannon_x;
    shot_y = 434;
    build_shot_texts();
}

void Game::row_hit_check(int row) {
    static constexpr int kPoints[kRows + 1] = {0, 30, 20, 20, 10, 10};
    static constexpr const char* kBlastSuffix[kRows + 1] = {"", " C4 X", " C2 X", " C2 X", " C7 X", " C7 X"};
    svc.check_point();
    if (shot_active == 0) return;
    // Rows 2 and 3 have the wider window, though their aliens stand a pixel further right.
    const bool middle = row == 2 || row == 3;
    hit_left_x = column_x - (middle ? 6 : 3);
    if (!(hit_left_x < shot_x && shot_x < hit_left_x + (middle ? 14 : 12))) {
        panel_refresh();
        return;
    }
    alien_alive[row][loop_i] = 0;
    march_delay -= 235;
    --alien_countdown;
    row_erase[row] = "BM" + row_x_text[row] + "," + row_y_text[row] + " C0 X";
    draw_shape(row_erase[row], row_shape(row));
    shot_active = 0;
    hit_left_x = 0;
    score += kPoints[row];
    blast_x = column_x;
    blast_y = pass_y + kRowPitch * (row - 1);
    blast_x_text = number_text(blast_x);
    blast_y_text = number_text(blast_y);
    blast_draw = "BM" + blast_x_text + "," + blast_y_text + kBlastSuffix[row];
    blast_erase = "BM" + blast_x_text + "," + blast_y_text + " C0 X";
    draw_shape(shot_erase, shot_shape);
    draw_shape(blast_draw, blast_shape);
    svc.busy_wait(750, blast_wait_i);
    draw_shape(blast_erase, blast_shape);
    panel_refresh();
}

}  // namespace zym
