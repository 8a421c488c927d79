// The march: each step draws the formation column by column, waits, erases it, moves
// it, and carries the shot and the bomb one pixel per column.
#include "play/game.hpp"

namespace zym {

namespace {

// Indexed by row number, so slot 0 is only padding; each text ends in " X" because draw_shape adds
// the shape's reference straight after it.
constexpr const char* kRowDrawSuffix[kRows + 1] = {"", " C4 X", " C2 X", " C2 X", " C7 X", " C7 X"};
constexpr const char* kRowEraseSuffix[kRows + 1] = {"", " C0 X", " C0 X", " C0 X", " C0 X", " C0 X"};

}  // namespace

// Besides the prefixes, this leaves row_x_text and row_y_text set for the column in progress, and
// row_hit_check builds a hit alien's erase text from them.
void Game::build_row_texts(int x, const char* const suffixes[kRows + 1], std::array<std::string, kRows + 1>& prefixes) {
    for (int r = 1; r <= kRows; ++r) {
        svc.check_point();
        // Rows 2 and 3 stand one pixel right of the column's x.
        row_x_text[r] = number_text(r == 2 || r == 3 ? x + 1 : x);
        row_y_text[r] = number_text(pass_y + kRowPitch * (r - 1));
    }
    for (int r = 1; r <= kRows; ++r) prefixes[r] = "BM" + row_x_text[r] + "," + row_y_text[r] + suffixes[r];
}

const std::string& Game::row_shape(int r) const {
    return r == 1 ? alien_top_shape : r <= 3 ? alien_mid_shape : alien_low_shape;
}

bool Game::shot_in_band(int r) const {
    const int row_y = pass_y + kRowPitch * (r - 1);
    // Both ends are excluded: a row at y 130 takes a shot at 131 to 141, and the next row, at 143,
    // takes 144 to 154.
    return row_y < shot_y && shot_y < row_y + 12;
}

void Game::draw_shot_and_bomb(bool erase) {
    if (shot_active == 1) draw_shape(erase ? shot_erase : shot_draw, shot_shape);
    if (bomb_active == 1) draw_shape(erase ? bomb_erase : bomb_draw, bomb_shape);
}

void Game::build_shot_texts() {
    shot_x_text = number_text(shot_x);
    shot_y_text = number_text(shot_y);
    shot_draw = "BM" + shot_x_text + "," + shot_y_text + " C12 X";
    shot_erase = "BM" + shot_x_text + "," + shot_y_text + " C0 X";
}

void Game::build_bomb_texts() {
    bomb_x_text = number_text(bomb_x);
    bomb_y_text = number_text(bomb_y);
    bomb_draw = "BM" + bomb_x_text + "," + bomb_y_text + " C14 X";
    bomb_erase = "BM" + bomb_x_text + "," + bomb_y_text + " C0 X";
}

// Runs once a column in both passes, so a shot in flight climbs 22 pixels in a full march step.
void Game::advance_shot_and_bomb() {
    if (shot_active == 1) {
        --shot_y;
        build_shot_texts();
    }
    if (bomb_active == 1) {
        ++bomb_y;
        build_bomb_texts();
    }
    if (shot_y < 120) shot_top_check();
    if (bomb_y > kBunkerTop) bomb_low_check();
}

// The column steps of a pass: each draws (or erases) the column's live aliens,
// with the shot and the bomb drawn before them and erased after, then moved a pixel.
void Game::column_steps(bool drawing) {
    // loop_i and column_x are members because row_hit_check reads them to know which alien it is
    // testing.
    for (loop_i = 1; loop_i <= kColumns; ++loop_i) {
        svc.check_point();
        build_row_texts(column_x, drawing ? kRowDrawSuffix : kRowEraseSuffix, drawing ? row_draw : row_erase);
        mystery_x_text = number_text(mystery_x);
        if (drawing)
            mystery_draw = "BM" + mystery_x_text + ",117 C12 X";
        else
            mystery_erase = "BM" + mystery_x_text + ",117 C0 X";
        draw_shot_and_bomb(false);
        for (int r = 1; r <= kRows; ++r) {
            svc.check_point();
            if (alien_alive[r][loop_i] != 1) continue;
            draw_shape(drawing ? row_draw[r] : row_erase[r], row_shape(r));
            // Counted down from 11 before the hit test, so an alien shot in this pass still counts
            // as live until the next drawing pass.
            if (drawing) --row_dead_count[r];
            if (shot_active == 1 && shot_in_band(r)) row_hit_check(r);
        }
        if (drawing && mystery_active == 1) draw_shape(mystery_draw, mystery_shape);
        draw_shot_and_bomb(true);
        advance_shot_and_bomb();
        column_x += kColumnPitch;
    }
}

void Game::draw_pass() {
    column_x = march_x;
    pass_y = formation_y;
    draw_shot_and_bomb(false);
    play_march_note(0);
    column_steps(true);
    // A count still at 11 means that no alien of the row was drawn. One row at most is dropped in
    // a pass, and the test must come before the counts are reset.
    if (row_dead_count[lowest_row] == kColumns) {
        landing_y += kRowPitch;
        --lowest_row;
        if (lowest_row == 0) jump(Phase::wave_change);
    }
    for (int r = 1; r <= kRows; ++r) row_dead_count[r] = kColumns;
    draw_shot_and_bomb(false);
    svc.busy_wait(march_delay, loop_i);
    svc.bind_trap(trap::kLeft, [this] { cannon_left_handler(); });
    svc.bind_trap(trap::kUp, [this] { fire_handler(); });
    svc.bind_trap(trap::kRight, [this] { cannon_right_handler(); });
    // Chosen after this pass's note has been played, so it is for the next pass; the index goes
    // round from 4 to 1.
    if (++march_note_index == 5) march_note_index = 1;
    march_note = "L32 " + march_notes[march_note_index];
}

// Must run before move_formation, since it finds the aliens by the march_x and formation_y they
// were drawn at. Aliens hit in the meantime are skipped; row_hit_check has already erased them.
void Game::erase_pass() {
    column_x = march_x;
    pass_y = formation_y;
    column_steps(false);
}

// Sum of a formation column; columns beyond the grid (only reached once the formation
// is empty) count as empty.
int Game::column_sum(int column) const {
    if (column < 1 || column > kColumns) return 0;
    int sum = 0;
    for (int r = 1; r <= kRows; ++r) sum += alien_alive[r][column];
    return sum;
}

void Game::move_formation() {
    if (mystery_active == 1) draw_shape(mystery_erase, mystery_shape);
    if (mystery_active == 1) {
        mystery_x += 5;
        if (mystery_x > 340) {
            mystery_active = 0;
            mystery_timer = 0;
            mystery_x = kMysteryRestX;
        }
    }
    draw_shot_and_bomb(false);
    if (alien_top_shape == alien_top_frame1) {
        alien_top_shape = alien_top_frame2;
        alien_mid_shape = alien_mid_frame2;
        alien_low_shape = alien_low_frame2;
    } else {
        alien_top_shape = alien_top_frame1;
        alien_mid_shape = alien_mid_frame1;
        alien_low_shape = alien_low_frame1;
    }
    // Counting hits alone, 22, 7 and 3 are met after 36, 50 and 53 hits, and the step grows from 2
    // to 4, 6 and 8 pixels. Storing the second number keeps a speed-up from repeating at the next
    // march step.
    for (const auto& [at, after] : {std::pair{22, 21}, {7, 6}, {3, 2}}) {
        svc.check_point();
        if (alien_countdown == at) {
            march_step += step_increment;
            alien_countdown = after;
        }
    }
    march_x += march_step;
    left_column_sum = column_sum(left_column);
    // An empty edge column widens the limit by one pitch, so the next column turns where this one
    // did; on the right, column 11 turns at 190 + 160 = 350 and column 10 at 206 + 144 = 350.
    if (left_column_sum == 0) {
        left_limit -= kColumnPitch;
        ++left_column;
    }
    right_column_sum = column_sum(right_column);
    if (right_column_sum == 0) {
        right_limit += kColumnPitch;
        --right_column;
    }
    if (bomb_launch()) mystery_timer_step();
    if (march_step > 1 && march_x < right_limit) return;
    if (march_step < 1 && march_x > left_limit) return;
    // A fast step can pass the limit, say 188 + 4 = 192, and is pulled back to 190.
    if (march_x > 150) march_x = right_limit;
    if (march_x < 50) march_x = left_limit;
    march_step = -march_step;
    // Turned together with the step, so that a speed-up makes the step longer in either direction.
    step_increment = -step_increment;
    formation_y += kRowPitch;
    if (formation_y > landing_y) jump(Phase::game_over);
    if (alien_countdown == 0) jump(Phase::wave_change);
}

void Game::run_march_step() {
    svc.check_point();
    draw_pass();
    erase_pass();
    move_formation();
}

void Game::march_loop() {
    for (;;) run_march_step();
}

}  // namespace zym
