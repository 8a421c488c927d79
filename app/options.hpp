#pragma once
// The window program's command line, GNU style: long options, "--name=value" or
// "--name value", unambiguous abbreviations, "--" before anything else.
#include <stdexcept>
#include <string>

namespace zym {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool mute = false;
    bool home = false;
    bool fullscreen = false;
    int scale = 0;            // 0: the largest that fits
    std::string record;       // where to write the keys as a runner script; empty: nowhere
};

// What is wrong with a command line, in a sentence for the player.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

CommandLine parse_command_line(int argc, char** argv);

// The text --help shows.
std::string usage_text();

}  // namespace zym
