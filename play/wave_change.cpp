// The wave change: the emptied formation comes back lower, with the score and the
// cannons kept; the best score rises here when beaten without the code.
#include <algorithm>

#include "play/game.hpp"

namespace zym {

void Game::wave_change() {
    static constexpr int kStartHeight[7] = {0, 130, 169, 208, 247, 286, 325};
    input_locked = 1;
    ++wave;
    if (score > high_score && cheat_used == 0) high_score = score;
    if (wave == 7) wave = 1;
    formation_y = kStartHeight[wave];
    svc.busy_wait(150000, scratch_n);
    draw_scene();
    draw_bonus_line();
    // The box of the missing icons ends at the icon area's left edge, even with no lives.
    if (lives != 4) svc.fill_box(615 - 50 * (4 - std::max(lives, 1)), 330, 615, 350, 0);
    input_locked = 0;
    jump(Phase::start_wave);
}

}  // namespace zym
