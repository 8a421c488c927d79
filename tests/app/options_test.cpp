// The window program's command line: GNU-style long options, and clear refusals.
#include "app/options.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zym {
namespace {

// Builds an argument list shaped like the one main receives: the program name first, then the
// words, then a null pointer that the count leaves out. parse({"--mute"}) passes a count of 2 with
// three pointers.
CommandLine parse(const std::vector<const char*>& words) {
    std::vector<std::string> text{"zymborks"};
    text.insert(text.end(), words.begin(), words.end());
    std::vector<char*> argv;
    // The pointers are taken only once text is complete, because adding a string later could move
    // the others and leave these dangling.
    for (std::string& word : text) argv.push_back(word.data());
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(text.size()), argv.data());
}

// An abbreviation counts once it fits a single option: --ver is enough to tell --version from
// --volume, and --hel to tell --help from --here and --home.
TEST(CommandLine, ReadsLongOptionsAndTheirAbbreviations) {
    const CommandLine none = parse({});
    // With no option given, volume tests as false, which keeps "not given" apart from the volume
    // of 0 asked for below.
    EXPECT_FALSE(none.help || none.version || none.mute || none.here || none.print_config || none.volume);
    const CommandLine some = parse({"--mute", "--here", "--print-config"});
    EXPECT_TRUE(some.mute && some.here && some.print_config);
    EXPECT_FALSE(some.help || some.version);
    EXPECT_FALSE(parse({"--here", "--home"}).here);  // --home: the default, as the last word
    EXPECT_TRUE(parse({"--ver"}).version);
    EXPECT_TRUE(parse({"--hel"}).help);
    EXPECT_EQ(parse({"--volume", "0"}).volume, 0);
    EXPECT_EQ(parse({"--vol=100", "--config", "my.conf"}).volume, 100);
    EXPECT_EQ(parse({"--config=my.conf"}).config, "my.conf");
    // A bare -- ends the options and is accepted when nothing follows it.
    EXPECT_TRUE(parse({"--mute", "--"}).mute);
    const CommandLine window = parse({"--fullscreen", "--scale", "3", "--record=game.sim"});
    EXPECT_TRUE(window.fullscreen);
    EXPECT_EQ(window.scale, 3);
    EXPECT_EQ(window.record, "game.sim");
    EXPECT_EQ(parse({"--scale=16"}).scale, 16);
    EXPECT_EQ(parse({}).scale, 0);  // the largest that fits
}

TEST(CommandLine, RefusesWhatItDoesNotKnowNamingIt) {
    // Each row holds the words and the exact message expected. An empty value, as in --scale=,
    // counts as given, so it gets the range message and not the one for a missing value.
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"--loud"}, "unknown or ambiguous option '--loud'"},
        {{"--h"}, "unknown or ambiguous option '--h'"},  // --help, --here or --home
        {{"--he"}, "unknown or ambiguous option '--he'"},
        {{"-m"}, "unknown or ambiguous option '-m'"},
        {{"--mute=yes"}, "unknown or ambiguous option '--mute=yes'"},
        {{"--mute", "level1"}, "unexpected argument 'level1'"},
        {{"--", "--mute"}, "unexpected argument '--mute'"},
        {{"--record"}, "option '--record' needs a value"},
        {{"--scale", "0"}, "--scale takes a whole number from 1 to 16"},
        {{"--scale=17"}, "--scale takes a whole number from 1 to 16"},
        {{"--scale", "2x"}, "--scale takes a whole number from 1 to 16"},
        {{"--scale="}, "--scale takes a whole number from 1 to 16"},
        {{"--volume", "101"}, "--volume takes a whole number from 0 to 100"},
        {{"--volume=-1"}, "--volume takes a whole number from 0 to 100"},
        {{"--config"}, "option '--config' needs a value"},
    };
    for (const auto& [words, message] : cases) {
        try {
            parse(words);
            // Reached only when parse returns without throwing. It records the failure and lets
            // the loop go on to the other rows.
            ADD_FAILURE() << message;
        } catch (const UsageError& e) {
            // Made a std::string so that the texts are compared and not two char pointers.
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace
}  // namespace zym
