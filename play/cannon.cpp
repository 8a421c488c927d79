// The cannon: moved 6 pixels a key-down by the Left and Right handlers, within 25..350.
#include "play/game.hpp"

namespace zym {

void Game::draw_cannon(int colour) {
    cannon_x_text = number_text(cannon_x);
    cannon_draw = "BM" + cannon_x_text + "," + std::to_string(kCannonY) + " C" + std::to_string(colour) + " X";
    draw_shape(cannon_draw, cannon_shape);
}

void Game::cannon_left_handler() {
    svc.check_point();
    if (input_locked == 1) return;
    draw_cannon(0);
    cannon_x -= 6;
    if (cannon_x < 25) cannon_x = 25;
    draw_cannon(10);
}

void Game::cannon_right_handler() {
    svc.check_point();
    if (input_locked == 1) return;
    draw_cannon(0);
    cannon_x += 6;
    if (cannon_x > 350) cannon_x = 350;
    draw_cannon(10);
}

}  // namespace zym
