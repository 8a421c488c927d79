// The hidden code prompt behind F4: "parsnips" makes the cannon proof against bombs,
// "quince" ends that; a game played with the code never raises or saves the best score.
#include "play/game.hpp"

namespace zym {

namespace {
// The prompt's line, which the blanking clears: columns 49 to 78 of row 8.
constexpr int kPromptRow = 8, kPromptColumn = 49, kPromptWidth = 30;
constexpr int kLastColumn = kPromptColumn + kPromptWidth - 1;

std::string without_blanks_around(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') + 1 - first);
}
}  // namespace

// The line input: "code? " then the typed text, echoed, up to the end of the line that
// the blanking clears, so that nothing typed outlives the prompt.
// It reads the keyboard buffer and has no check point inside: trapped keys pressed
// meanwhile are only recorded.
std::string Game::read_code_line() {
    Raster& screen = svc.raster;
    screen.set_text_cursor(kPromptRow, kPromptColumn);
    screen.write_text("code? ");
    const int first = kPromptColumn + 6;
    std::string entry;
    for (;;) {
        const std::optional<char> key = svc.keyboard.read();
        if (!key) {
            svc.platform.wait_for_key();
            continue;
        }
        const int column = first + static_cast<int>(entry.size());
        if (*key == kEnterByte) break;
        if (*key == kBackspaceByte) {
            if (entry.empty()) continue;
            entry.pop_back();
            screen.set_text_cursor(kPromptRow, column - 1);
            screen.write_text(" ");
        } else if (*key >= ' ' && *key <= '~' && column <= kLastColumn) {
            entry += *key;
            screen.set_text_cursor(kPromptRow, column);
            screen.write_text(std::string(1, *key));
        }
    }
    screen.set_text_cursor(kPromptRow + 1, 1);
    return entry;
}

void Game::code_prompt_handler() {
    svc.check_point();
    if (input_locked == 1 || paused == 1) return;
    input_locked = 1;
    code_prompt_open = 1;
    svc.set_text_cursor(kPromptRow, kPromptColumn);
    svc.write_text(std::string(kPromptWidth, ' '));
    svc.set_text_cursor(kPromptRow, kPromptColumn);
    // A Space pressed during play waits in the keyboard buffer: blanks around the entry
    // are no part of it.
    code_entry = without_blanks_around(read_code_line());
    if (code_entry == "parsnips") {
        invincible = 1;
        cheat_used = 1;
    }
    if (code_entry == "quince" && invincible == 1) {
        invincible = 0;
        svc.set_text_cursor(kPromptRow, kPromptColumn);
        svc.write_text("invincibility cheat - disabled");
    } else if (code_entry == "parsnips") {
        svc.set_text_cursor(kPromptRow, kPromptColumn);
        svc.write_text("invincibility cheat  - enabled");
    }
    svc.busy_wait(150000, scratch_n);
    svc.set_text_cursor(kPromptRow, kPromptColumn);
    svc.write_text(std::string(kPromptWidth, ' '));
    input_locked = 0;
    code_prompt_open = 0;
    draw_bonus_line();
}

}  // namespace zym
