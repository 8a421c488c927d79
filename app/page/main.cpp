// zymborks.js / zymborks.wasm: the game in a web page, with the player's settings read
// from the page's address ("?volume=50&key.fire=Space") by the settings file's names and
// rules. The window's own settings (scale, fullscreen, audio_buffer) are read and mean
// nothing here: the page fits the picture to its room, and its audio plays bursts of its
// own size.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "app/settings.hpp"
#include "backends/web/web_platform.hpp"
#include "backends/web/web_protocol.hpp"
#include "flow/high_score.hpp"
#include "flow/program.hpp"
#include "play/game.hpp"
#include "services/errors.hpp"

extern "C" {
char* zym_query();
void zym_say(const char* text);
void zym_ended(int status);
}

namespace {
std::string score_error;
const zym::Game* the_game = nullptr;

// The settings the address gives; what is wrong with them goes to the page's message line,
// a line a bad item, as the window says a bad line of its file.
zym::WebPlatform::Options page_options() {
    char* query = zym_query();
    zym::Settings settings;
    std::ostringstream errors;
    zym::read_settings_query(query, "address", settings, errors);
    std::free(query);
    if (std::string lines = errors.str(); !lines.empty()) {
        lines.pop_back();
        zym_say(lines.c_str());
    }
    return {.sound = !settings.mute, .volume = settings.volume, .bindings = settings.bindings};
}

}  // namespace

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
        zym::WebPlatform platform(page_options());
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
