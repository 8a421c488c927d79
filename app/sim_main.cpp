// zymborks-sim SCRIPT [--wav FILE]: the game on the virtual machine, driven by a script
// of timed key presses, picture and state dumps. Same script and high-score file, same
// bytes out, on every run.
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>

#include "flow/program.hpp"
#include "platform/sim/media.hpp"
#include "platform/sim/sim_platform.hpp"
#include "play/game.hpp"

namespace {

// Runs the game from a script and leaves its pictures, state dumps and optional sound file behind.
// The command line gives a script path and perhaps a WAV path, and the script is read into events
// before any output is opened. The events then move into the platform, which calls back for each
// dump while run_program plays the game. A shot encodes the services' raster as a PNG; any other
// event handed over writes the game's variables as text.
void write_state(const zym::Game& g, const std::string& path) {
    std::ostringstream out;
    // The pairs hold int, so a variable kept as a bool is written as 0 or 1.
    const std::pair<const char*, int> values[] = {
        {"score", g.score},
        {"high_score", g.high_score},
        {"lives", g.lives},
        {"wave", g.wave},
        {"cannon_x", g.cannon_x},
        {"formation_y", g.formation_y},
        {"march_x", g.march_x},
        {"march_step", g.march_step},
        {"march_delay", g.march_delay},
        {"alien_countdown", g.alien_countdown},
        {"lowest_row", g.lowest_row},
        {"landing_y", g.landing_y},
        {"shot_active", g.shot_active},
        {"shot_x", g.shot_x},
        {"shot_y", g.shot_y},
        {"bomb_active", g.bomb_active},
        {"bomb_x", g.bomb_x},
        {"bomb_y", g.bomb_y},
        {"mystery_active", g.mystery_active},
        {"mystery_x", g.mystery_x},
        {"mystery_timer", g.mystery_timer},
        {"invincible", g.invincible},
        {"cheat_used", g.cheat_used},
        {"bonus_lives_given", g.bonus_lives_given},
        {"input_locked", g.input_locked},
        {"paused", g.paused},
        {"code_prompt_open", g.code_prompt_open},
        {"resume_requested", g.resume_requested},
    };
    for (const auto& [name, value] : values) out << name << ' ' << value << '\n';
    int alive = 0;
    // Rows and columns count from 1. A row's cells are written without spaces, and the same pass
    // sums them for the aliens_alive line.
    for (int r = 1; r <= 5; ++r) {
        out << "alien_alive_row" << r << ' ';
        for (int c = 1; c <= 11; ++c) {
            out << g.alien_alive[r][c];
            alive += g.alien_alive[r][c];
        }
        out << '\n';
    }
    out << "aliens_alive " << alive << '\n';
    out << "bunker_cell_top";
    for (int i = 1; i <= 20; ++i) out << ' ' << g.bunker_cell_top[i];
    out << '\n';
    const std::string text = out.str();
    zym::write_file(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

int usage() {
    std::cerr << "usage: zymborks-sim SCRIPT [--wav FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script_path, wav_path;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wav") == 0) {
            // Steps on to the option's value, so a closing --wav with no file after it gets the
            // usage text and status 2.
            if (++i == argc) return usage();
            wav_path = argv[i];
        } else if (script_path.empty()) {
            script_path = argv[i];
        } else {
            return usage();
        }
    }
    if (script_path.empty()) return usage();

    std::vector<zym::ScriptEvent> events;
    try {
        events = zym::read_script(script_path);
    } catch (const zym::ScriptError& e) {
        std::cerr << "zymborks-sim: " << script_path << ": " << e.what() << "\n";
        return 2;
    } catch (const std::runtime_error& e) {
        std::cerr << "zymborks-sim: " << e.what() << "\n";
        return 2;
    }

    try {
        // Declared before the platform because the sound sink keeps a reference to it: locals are
        // destroyed in reverse order, so the writer outlives the platform. Without --wav both it
        // and the sink stay empty.
        std::optional<zym::WavWriter> wav;
        if (!wav_path.empty()) wav.emplace(wav_path, zym::kSampleRate);
        zym::SimPlatform::SoundSink sound;
        if (wav) sound = [&wav](const std::int16_t* samples, std::size_t count) { wav->write(samples, count); };
        zym::SimPlatform platform(std::move(events), true, sound);
        zym::Services services(platform);
        zym::Game game(services);
        // Set once services and game exist, since the callback refers to both, and before
        // run_program starts the events.
        platform.on_event([&](const zym::ScriptEvent& event) {
            if (event.kind == zym::ScriptEvent::Kind::shot)
                zym::write_file(event.file, zym::encode_png(services.raster));
            else
                write_state(game, event.file);
        });
        const int status = zym::run_program(game);
        // The sound is finished before the writer closes, as the sink writes into it.
        platform.finish_sound();
        if (wav) wav->close();
        return status;
    } catch (const std::exception& e) {
        std::cerr << "zymborks-sim: " << e.what() << "\n";
        return 1;
    }
}
