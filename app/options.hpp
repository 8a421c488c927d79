#pragma once
// The window program's command line, GNU style: long options, "--name=value" or
// "--name value", unambiguous abbreviations, "--" before anything else. One table
// describes the options and makes --help; an option named after a setting gives that
// setting over the settings file, held to the bounds the settings' table gives it.
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/settings.hpp"

namespace zym {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool print_config = false;
    bool here = false;        // the best score in the current folder, not the data folder
    std::string config;       // the settings file; empty: the player's own
    std::string record;       // where to write the keys as a runner script; empty: nowhere
    // The settings the options give, as a file's lines would ("volume", "50"), in order.
    std::vector<std::pair<std::string, std::string>> settings;
};

// One option: what it takes (nullptr: nothing), what --help says of it ('\n' where its
// lines break) and what it does; none: it gives the setting it is named after, "yes"
// when it takes nothing, else its value, a whole number within the setting's bounds.
struct Option {
    const char* name;
    const char* argument;
    const char* help;
    void (*take)(CommandLine& line, const char* value);
};

// Every option, in the order --help shows them.
std::span<const Option> options_table();

// What is wrong with a command line, in a sentence for the player.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

CommandLine parse_command_line(int argc, char** argv);

// The settings the command line gives, over `settings`.
void apply_command_line(const CommandLine& line, Settings& settings);

// The text --help shows, naming the player's data and settings folders as given.
std::string usage_text(const std::string& data_folder, const std::string& settings_folder);

}  // namespace zym
