// Pause and quit: F1 freezes the game where it stands behind a prompt; F2 goes on, F10
// ends the program at once.
#include "play/game.hpp"

namespace zym {

void Game::pause_handler() {
    svc.check_point();
    if (input_locked == 1 || code_prompt_open == 1) return;
    input_locked = 1;
    paused = 1;
    svc.set_text_cursor(8, 49);
    svc.write_text("  F2 = Continue / F10 = Quit  ");
    for (;;) {
        svc.check_point();
        svc.bind_trap(trap::kF2, [this] { resume_handler(); });
        svc.bind_trap(trap::kF10, [this] { quit_handler(); });
        if (resume_requested == 1) break;
        svc.traps.hold();  // nothing changes until a key comes
    }
    resume_requested = 0;
    svc.set_text_cursor(8, 49);
    svc.write_text(std::string(31, ' '));
    input_locked = 0;
    paused = 0;
    draw_bonus_line();
}

void Game::resume_handler() {
    svc.check_point();
    resume_requested = 1;
}

void Game::quit_handler() { throw ProgramExit{0}; }

}  // namespace zym
