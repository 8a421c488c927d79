// The panel's live figures: the score, the running score in the best-score place once
// it has reached the best score, and the bonus cannons at 5000 and 15000 points.
#include "play/game.hpp"

namespace zym {

namespace {

int shift_for(int value) {
    int shift = 0;
    if (value > 99) shift = -1;
    if (value > 999) shift = -2;
    if (value > 9999) shift = -3;
    return shift;
}

}  // namespace

void Game::panel_refresh() {
    svc.check_point();
    if (score == 0) {
        svc.set_text_cursor(27, 57);
        svc.write_number(score);
    } else {
        if ((bonus_lives_given == 0 && score > 5000) || (bonus_lives_given == 1 && score > 15000))
            award_bonus_life();
        print_shift = shift_for(score);
        svc.set_text_cursor(27, 56 + print_shift);
        svc.write_number(score);
    }
    print_shift = 0;
    if (score < high_score || cheat_used == 1) return;
    print_shift = shift_for(score);
    svc.set_text_cursor(27, 71 + print_shift);
    svc.write_number(score);
}

void Game::award_bonus_life() {
    ++bonus_lives_given;  // used up even when no life can be added
    if (lives != 4) {
        ++lives;
        show_reserve_icons();
        // Then the icons beyond the lives - 1 reserve cannons.
        for (int icon = 3; icon >= 1 && lives <= icon; --icon) draw_reserve_icon(icon, 0);
    }
    draw_bonus_line();
}

}  // namespace zym
