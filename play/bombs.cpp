// Alien bombs: one at a time, launched from a random live alien, worn into the bunker
// cells or landing on the ground, where one that meets the cannon destroys it.
#include "play/game.hpp"

namespace zym {

bool Game::bomb_launch() {
    if (bomb_active == 1) return true;
    bomb_row = static_cast<int>(random.next() * kRows) + 1;
    bomb_column = static_cast<int>(random.next() * kColumns) + 1;
    if (bomb_row > kRows) bomb_row = kRows;
    if (bomb_column > kColumns) bomb_column = kColumns;
    if (alien_alive[bomb_row][bomb_column] == 0) return false;
    bomb_active = 1;
    bomb_x = march_x - 14 + kColumnPitch * bomb_column;
    bomb_y = pass_y + 12 + kRowPitch * bomb_row;
    build_bomb_texts();
    return true;
}

void Game::bomb_low_check() {
    svc.check_point();
    if (bomb_past_bunkers == 0) {
        int cell = 0;
        for (int i = 1; i <= kBunkerCells && cell == 0; ++i)
            if (bunker_cell_x[i] - 1 < bomb_x && bomb_x < bunker_cell_x[i] + 10) cell = i;
        if (cell == 0) {
            bomb_past_bunkers = 1;
        } else if (bunker_cell_intact[cell] == 1) {
            // The cell absorbs the bomb and loses a 6-pixel slice.
            bunker_cell_top[cell] += 6;
            if (bunker_cell_top[cell] > 423) bunker_cell_intact[cell] = 0;
            svc.fill_box(bunker_cell_x[cell], bunker_cell_top[cell], bunker_cell_x[cell] + 10,
                         bunker_cell_top[cell] + 6, 0);
            bomb_active = 0;
            bomb_y = 0;
            bomb_x = 0;
            draw_shape(bomb_erase, bomb_shape);
            return;
        }
    }
    if (bomb_y <= kCannonY) return;
    bomb_active = 0;
    bomb_y = 0;
    bomb_past_bunkers = 0;
    draw_shape(bomb_erase, bomb_shape);
    if (!(cannon_x - 8 < bomb_x && bomb_x < cannon_x + 8) || invincible == 1) {
        bomb_x = 0;
        return;
    }
    cannon_loss();
}

void Game::cannon_loss() {
    input_locked = 1;
    redraw_x = march_x;
    static constexpr const char* kRed[kRows + 1] = {"", " C4 X", " C4 X", " C4 X", " C4 X", " C4 X"};
    for (scratch_n = 1; scratch_n <= kColumns; ++scratch_n) {
        svc.check_point();
        if (mystery_active == 1) {
            mystery_draw = "BM" + number_text(mystery_x) + ",117 C4 X";
            draw_shape(mystery_draw, mystery_shape);
        }
        build_row_texts(redraw_x, kRed, row_draw);
        draw_cannon(4);
        for (int r = 1; r <= kRows; ++r)
            if (alien_alive[r][scratch_n] == 1) draw_shape(row_draw[r], row_shape(r));
        redraw_x += kColumnPitch;
    }
    --lives;
    // At or below 0 too: a game restarted by F2 during the game over starts with none.
    if (lives <= 0) jump(Phase::game_over);
    if (lives <= 3) draw_reserve_icon(lives, 0);
    svc.busy_wait(150000, scratch_n);
    draw_cannon(0);
    cannon_x = kCannonStartX;
    draw_cannon(10);
    input_locked = 0;
    jump(Phase::march_loop);
}

}  // namespace zym
