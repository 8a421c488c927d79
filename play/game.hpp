#pragma once
// The whole game: one flat set of variables, named as the game's design names them, and
// the routines that read and write them. Routines take nothing and return nothing; the
// phases of the program follow each other by jumps that never return (a Jump exception
// caught by the trampoline in flow/program.cpp). The routines are defined in the layer
// each belongs to, one file a part: the scene's in scene/, play's in play/, the
// program's start, title, pause and code prompt in flow/, as listed below.
#include <array>
#include <functional>
#include <string>

#include "play/geometry.hpp"
#include "services/errors.hpp"
#include "services/random.hpp"
#include "services/services.hpp"

namespace zym {

// The high-score file's name, in the current folder by the game's own rule.
inline constexpr const char* kHighScoreFile = "ZYMBORHI.DAT";

enum class Phase { restart, title_screen, start_wave, march_loop, wave_change, game_over };

struct Jump {
    Phase to;
};

class Game {
public:
    explicit Game(Services& services);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The program: prepares the key traps and runs the phases until the program ends
    // (ProgramExit) or fails (FatalError).
    void program_start();

    // The high-score file the program reads at every start and saves to.
    std::string high_score_path = kHighScoreFile;
    // Told just before each read of that file (a recording keeps what it holds then).
    std::function<void()> reading_high_score;

    // ---- Per-game variables ----
    int high_score = 0;
    int wave = 0;
    int lives = 0;
    int cheat_used = 0;
    int formation_y = 0;
    int score = 0;
    int invincible = 0;
    int bonus_lives_given = 0;

    // ---- Per-wave variables ----
    int shot_active = 0, shot_x = 0, shot_y = 0;
    int bomb_active = 0, bomb_x = 0, bomb_y = 0;
    std::array<std::string, 5> march_notes;  // 1..4
    int march_note_index = 0;
    std::string march_note;
    int bomb_past_bunkers = 0;
    int input_locked = 0;
    int paused = 0;
    int code_prompt_open = 0;
    int resume_requested = 0;
    int alien_countdown = 0;
    int print_shift = 0;
    int left_limit = 0, right_limit = 0;
    int left_column = 0, right_column = 0;
    std::string alien_top_shape, alien_mid_shape, alien_low_shape;
    int march_delay = 0;
    int mystery_active = 0, mystery_x = 0, mystery_timer = 0;
    int hit_left_x = 0;
    int march_x = 0, march_step = 0, step_increment = 0;
    int landing_y = 0;
    int lowest_row = 0;
    std::array<int, kRows + 1> row_dead_count{};
    std::array<int, kBunkerCells + 1> bunker_cell_intact{};
    std::array<int, kBunkerCells + 1> bunker_cell_top{};
    std::array<int, kBunkerCells + 1> bunker_cell_x{};
    std::array<std::array<int, kColumns + 1>, kRows + 1> alien_alive{};  // [row][column]

    // ---- Cannon ----
    int cannon_x = 0;
    std::string cannon_x_text, cannon_draw;

    // ---- Shape texts ----
    std::string alien_top_frame1, alien_top_frame2, alien_mid_frame1, alien_mid_frame2;
    std::string alien_low_frame1, alien_low_frame2, mystery_shape, cannon_shape;
    std::string shot_shape, bomb_shape, blast_shape, bunker_shape;
    std::string emblem_outline, emblem_highlight, emblem_shadow;

    // ---- Cached draw texts ----
    std::string shot_x_text, shot_y_text, shot_draw, shot_erase;
    std::string bomb_x_text, bomb_y_text, bomb_draw, bomb_erase;
    std::array<std::string, kRows + 1> row_x_text, row_y_text, row_draw, row_erase;
    std::string mystery_x_text, mystery_draw, mystery_erase;

    // ---- Work variables ----
    int loop_i = 0, loop_j = 0;
    int column_x = 0, pass_y = 0;
    int left_column_sum = 0, right_column_sum = 0;
    int bomb_row = 0, bomb_column = 0;
    int scratch_n = 0;
    int redraw_x = 0;
    int blast_x = 0, blast_y = 0;
    std::string blast_x_text, blast_y_text, blast_draw, blast_erase;
    int blast_wait_i = 0;
    std::string code_entry;

    // ---- Title screen ----
    int title_bar_step = 0, title_bar_x = 0, title_wait_i = 0, title_sprite_x = 0, flash_count = 0;
    std::string title_draw, title_shape;

    Random random;

    // ---- Routines ----
    // Scene (scene/scene.cpp)
    void draw_scene();
    void draw_bonus_line();
    // Game state and wave set-up (play/wave.cpp)
    [[noreturn]] void start_wave();
    // March (play/march.cpp)
    [[noreturn]] void march_loop();
    // Cannon (play/cannon.cpp)
    void draw_cannon(int colour);
    void cannon_left_handler();
    void cannon_right_handler();
    // Shot and hits (play/shot.cpp)
    void fire_handler();
    void row_hit_check(int row);
    // Bombs (play/bombs.cpp)
    bool bomb_launch();  // false when the pick was a dead alien: the ship timer skips this step
    void bomb_low_check();
    // Mystery ship (play/mystery.cpp)
    void mystery_timer_step();
    void shot_top_check();
    // Panel (play/panel.cpp)
    void panel_refresh();
    // Writes `value` on the score row from `column`, moved left by print_shift cells, one for
    // each digit beyond two.
    void write_score_cell(int column, int value);
    // Wave change (play/wave_change.cpp)
    [[noreturn]] void wave_change();
    // Program start and game over (flow/program.cpp)
    [[noreturn]] void restart();
    [[noreturn]] void game_over();
    // Title (flow/title.cpp)
    [[noreturn]] void title_screen();
    [[noreturn]] void start_key_handler();
    // Pause and quit (flow/pause.cpp)
    void pause_handler();
    void resume_handler();
    [[noreturn]] void quit_handler();
    // Code prompt (flow/code_prompt.cpp)
    void code_prompt_handler();

    // Plays one note the way the game always does: the octave statement, then "X" and a
    // reference to march_note.
    void play_march_note(int octave) {
        svc.play_music("O" + number_text(octave));
        svc.play_music("X" + svc.variables.reference(march_note));
    }
    // Shows the three reserve-cannon icons of the panel.
    void show_reserve_icons() {
        for (int icon = 1; icon <= 3; ++icon) draw_reserve_icon(icon, 10);
    }
    // Draws reserve-cannon icon 1..3 in `colour` (0 takes it away).
    void draw_reserve_icon(int icon, int colour) {
        draw_shape("BM" + std::to_string(kReserveIconX[icon]) + "," + std::to_string(kReserveIconY) + " C" +
                       std::to_string(colour) + " X",
                   cannon_shape);
    }
    // Draws a shape: the prefix, which ends in " X", followed by a reference to the shape.
    void draw_shape(const std::string& prefix, const std::string& shape) {
        svc.run_draw_string(prefix + svc.variables.reference(shape));
    }

    Services& svc;

    // The steps the routines above are made of.
    [[noreturn]] void enter(Phase phase);
    void run_march_step();
    void draw_pass();
    void erase_pass();
    void move_formation();
    void build_row_texts(int x, const char* const suffixes[kRows + 1], std::array<std::string, kRows + 1>& prefixes);
    const std::string& row_shape(int r) const;
    bool shot_in_band(int r) const;
    int column_sum(int column) const;
    void draw_shot_and_bomb(bool erase);
    void column_steps(bool drawing);
    void build_shot_texts();
    void build_bomb_texts();
    void advance_shot_and_bomb();
    void cannon_loss();
    void award_bonus_life();
    void bonus_sequence();
    void draw_emblem();
    void title_row(const std::string& first_frame, const std::string& second_frame, int y, int colour,
                   int last_x, const char* label, int text_row);
    std::string read_code_line();
};

[[noreturn]] inline void jump(Phase phase) { throw Jump{phase}; }

}  // namespace zym
