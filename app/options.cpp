#include "app/options.hpp"

#include <getopt.h>

namespace zym {

namespace {

enum Option { help = 1, version, mute, home, fullscreen, scale, record };

const option kOptions[] = {
    {"help", no_argument, nullptr, help},
    {"version", no_argument, nullptr, version},
    {"mute", no_argument, nullptr, mute},
    {"home", no_argument, nullptr, home},
    {"fullscreen", no_argument, nullptr, fullscreen},
    {"scale", required_argument, nullptr, scale},
    {"record", required_argument, nullptr, record},
    {nullptr, 0, nullptr, 0},
};

int whole_scale(const std::string& text) {
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || value > 100) throw UsageError("--scale takes a whole number from 1 to 16");
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 16) throw UsageError("--scale takes a whole number from 1 to 16");
    return value;
}

}  // namespace

CommandLine parse_command_line(int argc, char** argv) {
    CommandLine line;
    opterr = 0;  // the messages are ours
    optind = 0;  // start over: the parser keeps its place between calls
    for (;;) {
        const int previous = optind == 0 ? 1 : optind;
        const int found = getopt_long(argc, argv, "+:", kOptions, nullptr);
        if (found == -1) break;
        const std::string given = previous < argc ? argv[previous] : "";
        switch (found) {
            case help: line.help = true; break;
            case version: line.version = true; break;
            case mute: line.mute = true; break;
            case home: line.home = true; break;
            case fullscreen: line.fullscreen = true; break;
            case scale: line.scale = whole_scale(optarg); break;
            case record: line.record = optarg; break;
            case ':': throw UsageError("option '" + given + "' needs a value");
            default: throw UsageError("unknown or ambiguous option '" + given + "'");
        }
    }
    if (optind < argc) throw UsageError("unexpected argument '" + std::string(argv[optind]) + "'");
    return line;
}

std::string usage_text() {
    return "Usage: zymborks [OPTION]...\n"
           "The Zymborks, an arcade shooting game, in a window.\n"
           "\n"
           "      --fullscreen   start in full screen (Alt+Enter switches)\n"
           "      --scale N      open the window at N times 640 x 480 (by default the largest\n"
           "                     that fits the desktop)\n"
           "      --mute         play without sound (no sound device is opened)\n"
           "      --record FILE  write the keys of the game as a zymborks-sim script to FILE\n"
           "      --home         keep the best score in $XDG_DATA_HOME/zymborks/ (by default\n"
           "                     ~/.local/share/zymborks/), not in ZYMBORHI.DAT in the current folder\n"
           "      --help         show this help and exit\n"
           "      --version      show the version and exit\n"
           "\n"
           "Keys: F2 starts a game, Left and Right move, Up fires, F1 pauses (then F2 goes on\n"
           "and F10 quits), Alt+Enter switches full screen. A gamepad's d-pad or left stick\n"
           "moves, A fires, Start is F2, Back is F1 and the guide button F10.\n";
}

}  // namespace zym
