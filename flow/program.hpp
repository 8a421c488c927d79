#pragma once
// Runs the whole program on the given services and returns its exit status: 0 when it
// was quit, non-zero after a fatal error, whose report is shown and sent to stderr.
namespace zym {

class Game;

int run_program(Game& game);

}  // namespace zym
