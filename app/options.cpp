/*
 * Turns the window program's arguments into a CommandLine, or throws UsageError with a sentence
 * for the player. parse_command_line lets getopt_long match the arguments against a table and
 * fills a field for the option found, sending numeric values through a range check that the
 * settings reader also uses. getopt_long keeps its position in global variables, so parsing resets
 * them first and must not run on two threads at once. No option acts here: the caller decides what
 * to do with the filled structure.
 */
#include "app/options.hpp"

#include <getopt.h>

namespace zym {

namespace {

// Starts at 1 and ends at 11, so no value meets getopt_long's own answers: -1, ':' (58) and '?'
// (63).
enum Option { help = 1, version, print_config, mute, home, here, fullscreen, scale, volume, config, record };

// A null third field makes getopt_long return the fourth, which the switch below tests; the row of
// zeros ends the table.
const option kOptions[] = {
    {"help", no_argument, nullptr, help},
    {"version", no_argument, nullptr, version},
    {"print-config", no_argument, nullptr, print_config},
    {"mute", no_argument, nullptr, mute},
    {"home", no_argument, nullptr, home},
    {"here", no_argument, nullptr, here},
    {"fullscreen", no_argument, nullptr, fullscreen},
    {"scale", required_argument, nullptr, scale},
    {"volume", required_argument, nullptr, volume},
    {"config", required_argument, nullptr, config},
    {"record", required_argument, nullptr, record},
    {nullptr, 0, nullptr, 0},
};

int option_number(const std::string& text, const char* option, int low, int high) {
    if (const std::optional<int> value = whole_number(text, low, high)) return *value;
    throw UsageError(std::string(option) + " takes a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high));
}

}  // namespace

std::optional<int> whole_number(const std::string& text, int low, int high) {
    // Nine digits reach at most 999999999, which fits an int, so the loop cannot overflow. Leading
    // zeros count towards the length, and a sign or a space is refused.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

CommandLine parse_command_line(int argc, char** argv) {
    CommandLine line;
    opterr = 0;  // the messages are ours
    optind = 0;  // start over: the parser keeps its place between calls
    for (;;) {
        // Remembers which argument is about to be read, for the error messages, as getopt_long
        // moves optind on: for "--scale 4" first on the line it goes from 1 to 3. On the first
        // pass optind is still 0, standing for 1.
        const int previous = optind == 0 ? 1 : optind;
        // The '+' stops at the first argument that is not an option; the ':' makes a missing value
        // come back as ':' instead of '?'.
        const int found = getopt_long(argc, argv, "+:", kOptions, nullptr);
        if (found == -1) break;
        const std::string given = previous < argc ? argv[previous] : "";
        switch (found) {
            case help: line.help = true; break;
            case version: line.version = true; break;
            case print_config: line.print_config = true; break;
            case mute: line.mute = true; break;
            // Clears what an earlier --here set, so the last of the two on the line wins.
            case home: line.here = false; break;
            case here: line.here = true; break;
            case fullscreen: line.fullscreen = true; break;
            case scale: line.scale = option_number(optarg, "--scale", 1, 16); break;
            case volume: line.volume = option_number(optarg, "--volume", 0, 100); break;
            case config: line.config = optarg; break;
            case record: line.record = optarg; break;
            case ':': throw UsageError("option '" + given + "' needs a value");
            default: throw UsageError("unknown or ambiguous option '" + given + "'");
        }
    }
    if (optind < argc) throw UsageError("unexpected argument '" + std::string(argv[optind]) + "'");
    return line;
}

std::string usage_text(const std::string& data_folder, const std::string& settings_folder) {
    return "Usage: zymborks [OPTION]...\n"
           "The Zymborks, an arcade shooting game, in a window.\n"
           "\n"
           "      --fullscreen    start in full screen (Alt+Enter switches)\n"
           "      --scale N       open the window at N times 640 x 480 (by default the\n"
           "                      largest that fits the desktop)\n"
           "      --mute          play without sound (no sound device is opened)\n"
           "      --volume N      the sound's level, from 0 to 100 (the default)\n"
           "      --record FILE   write the keys of the game to FILE, a zymborks-sim script\n"
           "      --here          keep the best score in ZYMBORHI.DAT in the current folder,\n"
           "                      which must hold it, not in the data folder\n"
           "      --home          keep the best score in the data folder, made the first\n"
           "                      time: the default\n"
           "      --config FILE   read the settings from FILE, not from zymborks.conf in the\n"
           "                      settings folder\n"
           "      --print-config  show every setting in effect, in the settings file's form,\n"
           "                      and exit\n"
           "      --help          show this help and exit\n"
           "      --version       show the version and exit\n"
           "\n"
           "Options win over the settings file. Keys (the settings file can change them):\n"
           "F2 starts a game, Left and Right move, Up fires, F1 or Escape pauses (then F2\n"
           "goes on and F10 quits), Ctrl+Q quits at once, Alt+Enter switches full screen.\n"
           "A gamepad's d-pad or left stick moves, A fires, Start is F2, Back is F1 and the\n"
           "guide button F10.\n"
           "\n"
           "Data folder:     " + data_folder + "\n"
           "Settings folder: " + settings_folder + "\n";
}

}  // namespace zym
