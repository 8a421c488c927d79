// The panel's live figures: the score, the running score in the best-score place once
// it has reached the best score, and the bonus cannons at 5000 and 15000 points.
#include "play/game.hpp"

namespace zym {

void Game::panel_refresh() {
    svc.check_point();
    if (score == 0) {
        // One cell right: a lone 0 ends in the cell where two digits end.
        svc.set_text_cursor(kScoreRow, kScoreColumn + 1);
        svc.write_number(score);
    } else {
        if ((bonus_lives_given == 0 && score > 5000) || (bonus_lives_given == 1 && score > 15000))
            award_bonus_life();
        write_score_cell(kScoreColumn, score);
    }
    print_shift = 0;
    if (score < high_score || cheat_used == 1) return;
    write_score_cell(kBestScoreColumn, score);
}

void Game::write_score_cell(int column, int value) {
    print_shift = 0;
    if (value > 99) print_shift = -1;
    if (value > 999) print_shift = -2;
    if (value > 9999) print_shift = -3;
    svc.set_text_cursor(kScoreRow, column + print_shift);
    svc.write_number(value);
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
