/*
 * Turns the command line into a CommandLine with getopt_long, and builds the help text from the
 * same table of options. An option with a function of its own changes the CommandLine at once; one
 * without is checked against the settings table and queued as a name and a text. The queue reaches
 * a Settings only through apply_command_line, so the settings file has to be read before that call
 * for the options to win. Whatever is wrong with the words given leaves the parser as a
 * UsageError.
 */
#include "app/options.hpp"

#include <getopt.h>

#include <algorithm>
#include <iterator>

namespace zym {

namespace {

// The order counts twice: it is the order of the help, and an entry's place is the number
// getopt_long reports for it. An entry whose last field is nullptr must bear the name of a
// setting, since give_setting uses what it looks up without a test.
const Option kOptions[] = {
    {"fullscreen", nullptr, "start in full screen (Alt+Enter switches)", nullptr},
    {"scale", "N", "open the window at N times 640 x 480 (by default the\nlargest that fits the desktop)", nullptr},
    {"mute", nullptr, "play without sound (no sound device is opened)", nullptr},
    {"volume", "N", "the sound's level, from 0 to 100 (the default)", nullptr},
    {"record", "FILE", "write the keys of the game to FILE, a zymborks-sim script",
     [](CommandLine& line, const char* file) { line.record = file; }},
    {"here", nullptr,
     "keep the best score in ZYMBORHI.DAT in the current folder,\nwhich must hold it, not in the data folder",
     [](CommandLine& line, const char*) { line.here = true; }},
    {"home", nullptr, "keep the best score in the data folder, made the first\ntime: the default",
     [](CommandLine& line, const char*) { line.here = false; }},
    {"config", "FILE", "read the settings from FILE, not from zymborks.conf in the\nsettings folder",
     [](CommandLine& line, const char* file) { line.config = file; }},
    {"print-config", nullptr, "show every setting in effect, in the settings file's form,\nand exit",
     [](CommandLine& line, const char*) { line.print_config = true; }},
    {"help", nullptr, "show this help and exit", [](CommandLine& line, const char*) { line.help = true; }},
    {"version", nullptr, "show the version and exit", [](CommandLine& line, const char*) { line.version = true; }},
};
constexpr int kOptionCount = static_cast<int>(std::size(kOptions));

// getopt_long's table of the options above: each found gives its place in them, from 1.
const std::vector<option>& long_options() {
    // Built once and kept, as getopt_long reads it through a bare pointer on each call.
    static const std::vector<option> options = [] {
        std::vector<option> list;
        // With a null flag getopt_long returns the last field, so "fullscreen" gives 1 and "scale"
        // 2.
        for (int i = 0; i < kOptionCount; ++i)
            list.push_back({kOptions[i].name, kOptions[i].argument ? required_argument : no_argument, nullptr, i + 1});
        // The row of zeros is how getopt_long knows the end of the table.
        list.push_back({nullptr, 0, nullptr, 0});
        return list;
    }();
    return options;
}

void give_setting(CommandLine& line, const Option& option, const char* value) {
    const Setting& setting = *find_setting(option.name);
    // The number is only checked here; its text is what is kept, and set_setting reads it again
    // later. With bounds of 0 to 100, --volume=101 stops here, and so does --scale=auto, a word
    // that only the settings file takes.
    if (value && !whole_number(value, setting.low, setting.high))
        throw UsageError("--" + setting.name + " takes a whole number from " + std::to_string(setting.low) + " to " +
                         std::to_string(setting.high));
    line.settings.emplace_back(setting.name, value ? value : "yes");
}

}  // namespace

std::span<const Option> options_table() { return kOptions; }

CommandLine parse_command_line(int argc, char** argv) {
    CommandLine line;
    opterr = 0;  // the messages are ours
    optind = 0;  // start over: the parser keeps its place between calls
    for (;;) {
        // The word about to be read, noted first because getopt_long moves optind past it: for
        // "--scale 2 --mute" it is 1, then 3. At the start optind is still 0, which stands for
        // word 1.
        const int previous = optind == 0 ? 1 : optind;
        // '+' stops at the first word that is no option; ':' has a missing value reported as ':'
        // and not as '?'.
        const int found = getopt_long(argc, argv, "+:", long_options().data(), nullptr);
        if (found == -1) break;
        const std::string given = previous < argc ? argv[previous] : "";
        // Must come before the range test: the code of ':' is above kOptionCount too, and would be
        // called an unknown option.
        if (found == ':') throw UsageError("option '" + given + "' needs a value");
        // '?' lands here, being beyond the table's places. "--he" is such a case, as it could be
        // help or here, while "--hel" is help.
        if (found < 1 || found > kOptionCount) throw UsageError("unknown or ambiguous option '" + given + "'");
        const Option& option = kOptions[found - 1];
        // An empty file name or number is no choice made: saying nothing would play on
        // as if the option were not there.
        if (optarg && !*optarg) throw UsageError("option '--" + std::string(option.name) + "' has an empty value");
        if (option.take) option.take(line, optarg);
        else give_setting(line, option, optarg);
    }
    // The loop ends at the first plain word or after "--", so in "zymborks play --mute" the word
    // named is "play".
    if (optind < argc) throw UsageError("unexpected argument '" + std::string(argv[optind]) + "'");
    return line;
}

// Goes in the order given, so of "--volume=30 --volume=50" the 50 stays. The values were checked
// when they were queued, so set_setting's answer is not looked at.
void apply_command_line(const CommandLine& line, Settings& settings) {
    for (const auto& [name, value] : line.settings) set_setting(settings, name, value);
}

std::string usage_text(const std::string& data_folder, const std::string& settings_folder) {
    std::string text = "Usage: zymborks [OPTION]...\n"
                       "The Zymborks, an arcade shooting game, in a window.\n"
                       "\n";
    // Each option's help from the 23rd column, its further lines under its first.
    const std::string indent(22, ' ');
    for (const Option& option : kOptions) {
        std::string head = "      --" + std::string(option.name);
        if (option.argument) head += " " + std::string(option.argument);
        // Pads to the help's column, or by two blanks when the option is too long for it, never
        // cutting it: "--print-config" with its margin is 20 characters, and so just fits the 22.
        head.resize(std::max(indent.size(), head.size() + 2), ' ');
        text += head;
        for (const char* c = option.help; *c; ++c) text += *c == '\n' ? "\n" + indent : std::string(1, *c);
        text += '\n';
    }
    return text +
           "\n"
           "Options win over the settings file. Keys (the settings file can change them):\n"
           "F2 starts a game, Left and Right move, Up fires, F1 or Escape pauses (then F2\n"
           "goes on and F10 quits), Alt+Enter switches full screen. Leaving the window\n"
           "pauses a game too.\n"
           "To quit: Ctrl+Q or close the window, at any moment; in a game, F1 then F10.\n"
           "A gamepad's d-pad or left stick moves, A fires, Start is F2, Back is F1 and the\n"
           "guide button F10.\n"
           "\n"
           "Data folder:     " + data_folder + "\n"
           "Settings folder: " + settings_folder + "\n";
}

}  // namespace zym
