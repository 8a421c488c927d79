#include "app/options.hpp"

#include <getopt.h>

namespace zym {

namespace {

enum Option { help = 1, version, mute, home };

const option kOptions[] = {
    {"help", no_argument, nullptr, help},
    {"version", no_argument, nullptr, version},
    {"mute", no_argument, nullptr, mute},
    {"home", no_argument, nullptr, home},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

CommandLine parse_command_line(int argc, char** argv) {
    CommandLine line;
    opterr = 0;  // the messages are ours
    optind = 0;  // start over: the parser keeps its place between calls
    for (;;) {
        const int previous = optind == 0 ? 1 : optind;
        const int found = getopt_long(argc, argv, "+", kOptions, nullptr);
        if (found == -1) break;
        const std::string given = previous < argc ? argv[previous] : "";
        switch (found) {
            case help: line.help = true; break;
            case version: line.version = true; break;
            case mute: line.mute = true; break;
            case home: line.home = true; break;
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
           "      --mute         play without sound (no sound device is opened)\n"
           "      --home         keep the best score in $XDG_DATA_HOME/zymborks/ (by default\n"
           "                     ~/.local/share/zymborks/), not in ZYMBORHI.DAT in the current folder\n"
           "      --help         show this help and exit\n"
           "      --version      show the version and exit\n"
           "\n"
           "Keys: F2 starts a game, Left and Right move, Up fires, F1 pauses (then F2 goes on\n"
           "and F10 quits), Alt+Enter switches full screen.\n";
}

}  // namespace zym
