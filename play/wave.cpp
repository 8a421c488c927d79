// The wave set-up: per-wave variables, key traps, then the march.
#include "play/game.hpp"

namespace zym {

Game::Game(Services& services) : svc(services) {}

// Leaves score, lives and cannon_x as they are. It also relies on formation_y and the alien frame
// texts being set already, which wave_change does through its height table and draw_scene.
void Game::start_wave() {
    svc.check_point();
    shot_active = shot_x = shot_y = 0;
    bomb_active = bomb_x = bomb_y = 0;
    march_notes = {"", "G", "F", "E", "D"};
    march_note_index = 1;
    bomb_past_bunkers = 0;
    input_locked = 0;
    paused = 0;
    code_prompt_open = 0;
    resume_requested = 0;
    march_note = "L32 " + march_notes[march_note_index];
    // The 55 aliens plus the 3 extra counts that move_formation takes off at its speed-ups, so
    // that the last hit brings it to 0.
    alien_countdown = 58;
    print_shift = 0;
    left_limit = 20;
    right_limit = 190;
    left_column = 1;
    right_column = kColumns;
    alien_top_shape = alien_top_frame1;
    alien_mid_shape = alien_mid_frame1;
    alien_low_shape = alien_low_frame1;
    march_delay = 15000;
    mystery_active = 0;
    mystery_x = kMysteryRestX;
    mystery_timer = 0;
    hit_left_x = 0;
    march_x = 20;
    march_step = 2;
    step_increment = 2;
    for (const int n : {trap::kF1, trap::kF2, trap::kF4, trap::kF10, trap::kUp, trap::kLeft, trap::kRight})
        svc.enable_trap(n);
    // With formation_y at 377, row 5 stands at 377 + 52 = 429, just above the cannon's row at 440.
    landing_y = 377;
    lowest_row = kRows;
    for (int r = 1; r <= kRows; ++r) row_dead_count[r] = kColumns;
    // Four groups of five cells 10 pixels apart, each group starting 4 pixels left of a bunker
    // that draw_scene draws, as 36 does for the one at 40.
    static constexpr std::array<int, kBunkerCells + 1> kCellX{0,   36,  46,  56,  66,  76,  120, 130, 140, 150, 160,
                                                204, 214, 224, 234, 244, 291, 301, 311, 321, 331};
    for (loop_i = 1; loop_i <= kBunkerCells; ++loop_i) {
        svc.check_point();
        bunker_cell_intact[loop_i] = 1;
        bunker_cell_top[loop_i] = kBunkerTop;
    }
    bunker_cell_x = kCellX;
    for (loop_i = 1; loop_i <= kColumns; ++loop_i)
        for (loop_j = 1; loop_j <= kRows; ++loop_j) {
            svc.check_point();
            alien_alive[loop_j][loop_i] = 1;
        }
    svc.bind_trap(trap::kF1, [this] { pause_handler(); });
    svc.bind_trap(trap::kF4, [this] { code_prompt_handler(); });
    jump(Phase::march_loop);
}

}  // namespace zym
