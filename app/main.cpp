// zymborks: the game in a window on the desktop.
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/options.hpp"
#include "flow/program.hpp"
#include "flow/score_home.hpp"
#include "platform/sdl/desktop.hpp"
#include "platform/sdl/sdl_platform.hpp"
#include "play/game.hpp"
#include "scene/icon.hpp"
#include "version.hpp"

namespace {

// The high-score file as the script's first line, a comment: the script replays from a
// copy of that file.
std::string recorded_high_score(const std::string& path) {
    // Binary mode, so that a CR before a LF comes through on every system and is spelled out
    // below.
    std::ifstream in(path, std::ios::binary);
    if (!in) return "# " + path + " was missing";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string line = "# " + path + " held:";
    // Blanks and line ends become words, which keeps the whole file on one comment line and shows
    // its exact bytes: a file of "50", CR, LF gives "held:50 CR LF".
    for (const char c : bytes.str()) {
        if (c == '\r') line += " CR";
        else if (c == '\n') line += " LF";
        else if (c == ' ') line += " SP";
        else line += c;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    zym::CommandLine options;
    try {
        options = zym::parse_command_line(argc, argv);
    } catch (const zym::UsageError& e) {
        std::cerr << "zymborks: " << e.what() << "\nTry 'zymborks --help' for more information.\n";
        return 2;
    }
    // Help and version are answered before a display is looked for, so they work without one.
    if (options.help) {
        std::cout << zym::usage_text();
        return 0;
    }
    if (options.version) {
        std::cout << "zymborks " << zym::kVersion << "\n";
        return 0;
    }
    if (!zym::desktop::choose_video_driver()) {
        std::cerr << "zymborks: " << zym::desktop::kNoDisplay << "\n";
        return 2;
    }
    zym::desktop::quiet_sound_library();
    try {
        std::string score_file = zym::kHighScoreFile;
        if (options.home) score_file = zym::prepare_player_score_file();
        zym::SdlPlatform::Options window;
        window.sound = !options.mute;
        window.scale = options.scale;
        window.fullscreen = options.fullscreen;
        // Declared before the platform, which gets a pointer to it: locals go in reverse order, so
        // the stream outlives its user.
        std::ofstream record;
        if (!options.record.empty()) {
            record.open(options.record, std::ios::binary);  // the same bytes on every system
            if (!record) {
                std::cerr << "zymborks: cannot write " << options.record << "\n";
                return 2;
            }
            // Written before the platform has the stream, so that it comes ahead of the keys.
            record << recorded_high_score(score_file) << '\n';
            window.record = &record;
        }
        const zym::desktop::FineTimer timer;
        zym::SdlPlatform platform(window);
        const zym::Icon icon = zym::draw_icon(64);
        zym::desktop::set_window_icon(platform.window(), icon.size, icon.rgba);
        // Each object is built on the one before, so the order of these declarations is also what
        // tears them down safely: game, services, platform.
        zym::Services services(platform);
        zym::Game game(services);
        game.high_score_path = score_file;
        return zym::run_program(game);
    } catch (const std::exception& e) {
        std::cerr << "zymborks: " << e.what() << "\n";
        return 1;
    }
}
