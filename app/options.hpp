#pragma once
// The window program's command line, GNU style: long options, "--name=value" or
// "--name value", unambiguous abbreviations, "--" before anything else.
#include <optional>
#include <stdexcept>
#include <string>

namespace zym {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool print_config = false;
    bool mute = false;
    bool here = false;        // the best score in the current folder, not the data folder
    bool fullscreen = false;
    int scale = 0;            // 0: as the settings say
    std::optional<int> volume;
    std::string config;       // the settings file; empty: the player's own
    std::string record;       // where to write the keys as a runner script; empty: nowhere
};

// What is wrong with a command line, in a sentence for the player.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

CommandLine parse_command_line(int argc, char** argv);

// `text` as a whole number from `low` to `high`; nullopt for anything else.
std::optional<int> whole_number(const std::string& text, int low, int high);

// The text --help shows, naming the player's data and settings folders as given.
std::string usage_text(const std::string& data_folder, const std::string& settings_folder);

}  // namespace zym
