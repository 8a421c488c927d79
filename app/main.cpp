// zymborks: the game in a window on the desktop.
#include <exception>
#include <iostream>

#include "flow/program.hpp"
#include "platform/sdl/sdl_platform.hpp"
#include "play/game.hpp"

int main() {
    try {
        zym::SdlPlatform platform;
        zym::Services services(platform);
        zym::Game game(services);
        return zym::run_program(game);
    } catch (const std::exception& e) {
        std::cerr << "zymborks: " << e.what() << "\n";
        return 1;
    }
}
