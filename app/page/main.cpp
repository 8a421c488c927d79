// zymborks.js / zymborks.wasm: the game in a web page.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <exception>
#include <string>

#include "backends/web/web_platform.hpp"
#include "backends/web/web_protocol.hpp"
#include "flow/high_score.hpp"
#include "flow/program.hpp"
#include "play/game.hpp"
#include "services/errors.hpp"

extern "C" void zym_ended(int status);

namespace {
std::string score_error;
const zym::Game* the_game = nullptr;
}

// The page's storage compares best scores by the game's own reading rule: the score the
// file at `path` holds, or -1 when the game would refuse it, zym_score_error() saying why.
extern "C" EMSCRIPTEN_KEEPALIVE int zym_read_score(const char* path) {
    try {
        return zym::read_high_score(path);
    } catch (const zym::FatalError& e) {
        score_error = e.what();
        return -1;
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* zym_score_error() { return score_error.c_str(); }

// What the page's controls follow: the game paused (Quit is offered), the code prompt
// waiting for text (the phone's keyboard comes up). The page only reads it.
extern "C" EMSCRIPTEN_KEEPALIVE int zym_game_state() {
    if (!the_game) return 0;
    return (the_game->paused ? zym::web::kStatePaused : 0) |
           (the_game->code_prompt_open ? zym::web::kStateCodePrompt : 0);
}

int main() {
    int status = 1;
    try {
        // The game's own keys and buttons.
        zym::WebPlatform platform(zym::Bindings{});
        zym::Services services(platform);
        zym::Game game(services);
        the_game = &game;
        status = zym::run_program(game);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zymborks: %s\n", e.what());
    }
    the_game = nullptr;
    zym_ended(status);
    return status;
}
