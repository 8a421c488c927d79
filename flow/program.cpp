// Program start, restart after each game over, the game over itself, and the error
// report. The phases follow each other through one trampoline.
#include "flow/program.hpp"

#include <cstdio>
#include <stdexcept>

#include "flow/high_score.hpp"
#include "play/game.hpp"
#include "scene/lettering.hpp"

namespace zym {

namespace {

const Glyph kOverG{{147, 260, 142, 260}, {142, 260, 142, 270}, {142, 270, 147, 270}, {147, 270, 147, 265},
                   {147, 265, 145, 265}};
const Glyph kOverA{{152, 270, 152, 260}, {152, 260, 157, 260}, {157, 260, 157, 270}, {152, 265, 157, 265}};
const Glyph kOverM{{162, 270, 162, 260}, {162, 260, 172, 260}, {172, 260, 172, 270}, {167, 260, 167, 270}};
const Glyph kOverE1{{182, 260, 177, 260}, {177, 260, 177, 270}, {177, 270, 182, 270}, {177, 265, 182, 265}};
const Glyph kOverO{{202, 260, 197, 260}, {197, 260, 197, 270}, {197, 270, 202, 270}, {202, 270, 202, 260}};
const Glyph kOverV{{207, 260, 210, 270}, {210, 270, 213, 260}};
const Glyph kOverE2{{222, 270, 217, 270}, {217, 270, 217, 260}, {217, 260, 222, 260}, {217, 265, 222, 265}};
const Glyph kOverR{{227, 270, 227, 260}, {227, 260, 232, 260}, {232, 260, 232, 265}, {232, 265, 227, 265},
                   {227, 265, 232, 270}};

// An error of the high-score file. The screen shows the error's text alone; standard
// error also names the file, so that a player can find it.
class ScoreFileError : public FatalError {
public:
    ScoreFileError(const FatalError& error, const std::string& path) : FatalError(error.what()), path(path) {}
    std::string path;
};

template <class Access>
auto score_file_access(const std::string& path, Access access) {
    try {
        return access();
    } catch (const FatalError& error) {
        throw ScoreFileError(error, path);
    }
}

int read_score_file(const std::string& path) {
    return score_file_access(path, [&] { return read_high_score(path); });
}

void save_score_file(const std::string& path, int score) {
    score_file_access(path, [&] { save_high_score(path, score); });
}

// The error report: the error's text and the line below it, on the screen and on
// standard error (after `subject`, naming what failed), then a key press ends the program.
int report_error(Services& svc, const std::string& message, const std::string& subject = "") {
    std::fprintf(stderr, "zymborks: %s%s\n", subject.c_str(), message.c_str());
    Raster& screen = svc.raster;
    if (!screen.is_open()) screen.open_screen();
    const int row = std::min(screen.cursor_row(), kTextRows - 1);
    // Straight to the screen: no key handler may run from here on.
    screen.set_text_cursor(row, 1);
    screen.write_text(message);
    screen.write_text("Hit any key to return to system");
    try {
        svc.platform.wait_for_key();
    } catch (const ProgramExit&) {
        // The window closed or the script ended while the report showed: still a failure.
    }
    return 1;
}

}  // namespace

void Game::enter(Phase phase) {
    switch (phase) {
        case Phase::restart: restart();
        case Phase::title_screen: title_screen();
        case Phase::start_wave: start_wave();
        case Phase::march_loop: march_loop();
        case Phase::wave_change: wave_change();
        case Phase::game_over: game_over();
    }
    throw std::logic_error("unknown phase");
}

void Game::program_start() {
    svc.traps.reset();
    Phase next = Phase::restart;
    for (;;) {
        try {
            enter(next);
        } catch (const Jump& jump) {
            next = jump.to;
        }
    }
}

void Game::restart() {
    svc.open_screen();
    svc.fill_box(0, 0, 640, 480, 0);
    if (reading_high_score) reading_high_score();
    high_score = read_score_file(high_score_path);
    wave = 1;
    lives = 4;
    cheat_used = 0;
    formation_y = 130;
    score = 0;
    svc.fill_box(0, 100, 640, 470, 1);
    invincible = 0;
    draw_scene();
    bonus_lives_given = 0;
    jump(Phase::title_screen);
}

void Game::game_over() {
    input_locked = 1;
    for (const Glyph* letter : {&kOverG, &kOverA, &kOverM, &kOverE1, &kOverO, &kOverV, &kOverE2, &kOverR}) {
        draw_glyph(svc, *letter, 0, 0, 15);
        svc.busy_wait(25000, scratch_n);
    }
    svc.check_point();
    if (score >= high_score && cheat_used == 0) save_score_file(high_score_path, score);
    svc.busy_wait(500000, scratch_n);
    jump(Phase::restart);
}

int run_program(Game& game) {
    try {
        game.program_start();
    } catch (const ProgramExit& exit) {
        return exit.status;
    } catch (const ScoreFileError& error) {
        return report_error(game.svc, error.what(), error.path + ": ");
    } catch (const FatalError& error) {
        return report_error(game.svc, error.what());
    }
    return 0;
}

}  // namespace zym
