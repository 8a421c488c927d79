// zymborks-sim SCRIPT [--wav FILE] [--score-from-recording]: the game on the virtual
// machine, driven by a script of timed key presses, picture and state dumps. Same script
// and high-score file, same bytes out, on every run.
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <set>
#include <sstream>

#include "backends/sim/media.hpp"
#include "backends/sim/sim_platform.hpp"
#include "flow/program.hpp"
#include "play/game.hpp"
#include "system/output_file.hpp"
#include "version.hpp"

namespace {

void write_state(const zym::Game& g, const std::string& path) {
    std::ostringstream out;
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

constexpr const char* kUsage = "usage: zymborks-sim SCRIPT [--wav FILE] [--score-from-recording]\n";

constexpr const char* kHelp =
    "Plays The Zymborks without a window, on a virtual clock, driven by SCRIPT. It reads and\n"
    "writes the best score in ZYMBORHI.DAT in the current folder, which must exist.\n"
    "\n"
    "      --wav FILE   write the run's sound to FILE (48000 Hz mono 16-bit PCM)\n"
    "      --score-from-recording\n"
    "                   replaying a recording, make ZYMBORHI.DAT what the recorded game\n"
    "                   read, where it differs (without it, the run stops with status 2)\n"
    "      --help       show this help and exit\n"
    "      --version    show the version and exit\n"
    "\n"
    "SCRIPT has one event a line, TIME VERB ARGS, in time order; TIME is virtual\n"
    "milliseconds since the start (up to six decimals, at most 10 years); # starts a\n"
    "comment.\n"
    "  TIME key NAME    one key press: F1..F10, Up, Down, Left, Right, Enter, Backspace,\n"
    "                   Escape, Space, or one printable character\n"
    "  TIME type TEXT   one key press a character, 10 ms apart\n"
    "  TIME shot FILE   the picture at that moment, as a 640 x 480 PNG\n"
    "  TIME state FILE  the game's variables, as name value lines\n"
    "  TIME end         stop the run\n"
    "SCRIPT is a regular file of at most 256 MiB, each line at most 1 MiB. No FILE may be\n"
    "ZYMBORHI.DAT by any name or link, nor anything but a regular file or a new one.\n"
    "zymborks --record FILE writes such a script from a game played in the window; a\n"
    "first line that begins like a recording's (# zymbork..., or holding recording;)\n"
    "but is damaged is refused.\n"
    "\n"
    "Exit status: 0 at end, at the last event or when the game is quit; 1 after the\n"
    "game's fatal error (reported on standard error too); 2 for a bad command line, a\n"
    "script that cannot be read or an output that may not be written, before anything\n"
    "is written.\n";

// The folder's high-score file is what the recorded game read `when` ("at its start",
// "at 1234.5 ms"), or is made so with `overwrite`; otherwise false, having said why.
bool agree(const zym::ScoreFileState& recorded, const std::string& when, bool overwrite, const std::string& script) {
    const zym::ScoreFileState here = zym::score_file_state(zym::kHighScoreFile);
    if (here == recorded) return true;
    if (overwrite) {
        try {
            zym::restore_score_file(zym::kHighScoreFile, recorded);
            return true;
        } catch (const std::runtime_error& e) {
            std::cerr << "zymborks-sim: " << script << ": " << e.what() << "\n";
            return false;
        }
    }
    std::cerr << "zymborks-sim: " << script << ": " << zym::kHighScoreFile << ": the recorded game found "
              << zym::describe(recorded) << ' ' << when << ", this folder has " << zym::describe(here)
              << " (--score-from-recording replays from the recorded one)\n";
    return false;
}

int usage() {
    std::cerr << kUsage << "Try 'zymborks-sim --help' for more.\n";
    return 2;
}

struct Arguments {
    std::string script_path, wav_path;
    bool score_from_recording = false;
};

// The command line into `args`; the exit status when the run ends with it (the help, the
// version, a bad command line).
std::optional<int> parse_command_line(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::cout << kUsage << kHelp;
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "zymborks-sim " << zym::kVersion << "\n";
            return 0;
        } else if (std::strcmp(argv[i], "--score-from-recording") == 0) {
            args.score_from_recording = true;
        } else if (std::strcmp(argv[i], "--wav") == 0) {
            if (++i == argc) return usage();
            if (!args.wav_path.empty()) {
                std::cerr << "zymborks-sim: --wav given twice: one run writes one sound file\n";
                return 2;
            }
            args.wav_path = argv[i];
        } else if (args.script_path.empty()) {
            args.script_path = argv[i];
        } else {
            return usage();
        }
    }
    if (args.script_path.empty()) return usage();
    return std::nullopt;
}

// The script's events into `events`, and what a recording tells into `recording`; false
// when it cannot be read, having said why.
bool read_events(const std::string& path, std::vector<zym::ScriptEvent>& events,
                 std::optional<zym::Recording>& recording) {
    try {
        events = zym::read_script(path, &recording);
        return true;
    } catch (const zym::ScriptError& e) {
        std::cerr << "zymborks-sim: " << path << ": " << e.what() << "\n";
    } catch (const std::runtime_error& e) {
        std::cerr << "zymborks-sim: " << e.what() << "\n";
    } catch (const std::bad_alloc&) {
        std::cerr << "zymborks-sim: " << path << ": too large for this machine's memory\n";
    }
    return false;
}

// Every file the run is to write (the sound, each shot and state) is looked at before any
// is written and before the high-score file is touched: false, having named the first that
// may not be written (the best-score file under any name, anything but a regular file or
// a new one).
bool outputs_allowed(const std::vector<zym::ScriptEvent>& events, const Arguments& args) {
    const auto allowed = [](const std::string& path, const std::string& where) {
        try {
            zym::check_output_file(path, zym::kHighScoreFile, "write");
            return true;
        } catch (const zym::OutputRefused& e) {
            std::cerr << "zymborks-sim: " << where << e.what() << "\n";
            return false;
        }
    };
    if (!args.wav_path.empty() && !allowed(args.wav_path, "")) return false;
    std::set<std::string> looked_at;
    for (const zym::ScriptEvent& event : events)
        if (!event.file.empty() && looked_at.insert(event.file).second &&
            !allowed(event.file, args.script_path + ": line " + std::to_string(event.line) + ": "))
            return false;
    return true;
}

// A recording is replayed from what its game read at its start; what differs from the
// game or the recording's end is said first. False when the folder's file does not agree.
bool ready_to_replay(const zym::Recording& recording, const Arguments& args) {
    if (recording.version != zym::kVersion)
        std::cerr << "zymborks-sim: " << args.script_path << ": recorded by zymborks " << recording.version
                  << ", replayed by " << zym::kVersion << ": the game may differ\n";
    if (!recording.ended)
        std::cerr << "zymborks-sim: " << args.script_path << ": the recording has no end (the game did not end normally)"
                  << (recording.cut ? " and its last line was cut short" : "") << ": replaying to its last key\n";
    return agree(recording.score_file, "at its start", args.score_from_recording, args.script_path);
}

// The game on the virtual machine, the script's dumps written as it comes to them; the
// program's exit status.
int run(std::vector<zym::ScriptEvent> events, const Arguments& args) {
    try {
        std::optional<zym::WavWriter> wav;
        if (!args.wav_path.empty()) wav.emplace(args.wav_path, zym::kSampleRate);
        zym::SimPlatform::SoundSink sound;
        if (wav) sound = [&wav](const std::int16_t* samples, std::size_t count) { wav->write(samples, count); };
        zym::SimPlatform platform(std::move(events), true, sound);
        zym::Services services(platform);
        zym::Game game(services);
        platform.on_event([&](const zym::ScriptEvent& event) {
            if (event.kind == zym::ScriptEvent::Kind::shot)
                zym::write_file(event.file, zym::encode_png(services.raster));
            else if (event.kind == zym::ScriptEvent::Kind::state)
                write_state(game, event.file);
            else if (!agree(event.score_file, "at " + zym::script_time(event.time) + " ms", args.score_from_recording,
                            args.script_path))
                throw zym::ProgramExit{2};
        });
        const int status = zym::run_program(game);
        platform.finish_sound();
        if (wav) wav->close();
        return status;
    } catch (const std::exception& e) {
        std::cerr << "zymborks-sim: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (const std::optional<int> status = parse_command_line(argc, argv, args)) return *status;
    std::vector<zym::ScriptEvent> events;
    std::optional<zym::Recording> recording;
    if (!read_events(args.script_path, events, recording) || !outputs_allowed(events, args)) return 2;
    if (recording && !ready_to_replay(*recording, args)) return 2;
    return run(std::move(events), args);
}
