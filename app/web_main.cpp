// zymborks.js / zymborks.wasm: the game in a web page.
#include <exception>
#include <iostream>

#include "flow/program.hpp"
#include "platform/web/web_platform.hpp"
#include "play/game.hpp"

// Builds platform, services and game in turn, runs the program and passes its status to zym_ended.
extern "C" void zym_ended(int status);

int main() {
    // Stays 1 when an exception skips the assignment below.
    int status = 1;
    try {
        zym::WebPlatform platform;
        zym::Services services(platform);
        zym::Game game(services);
        status = zym::run_program(game);
    } catch (const std::exception& e) {
        std::cerr << "zymborks: " << e.what() << "\n";
    }
    zym_ended(status);
    return status;
}
