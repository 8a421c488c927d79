// The window program's command line: GNU-style long options giving the settings over the
// file's, and clear refusals.
#include "app/options.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace zym {
namespace {

// Builds the argument list a main function gets: the program's name first, then `words`, so
// parse({"--mute"}) passes a count of 2. `text` and `argv` end with this call, so a CommandLine
// must hold nothing that points into them.
CommandLine parse(const std::vector<const char*>& words) {
    std::vector<std::string> text{"zymborks"};
    text.insert(text.end(), words.begin(), words.end());
    std::vector<char*> argv;
    // Pointers are taken only once `text` is complete, since adding a string could move the others
    // and leave them dangling.
    for (std::string& word : text) argv.push_back(word.data());
    // The closing null is left out of the count, which comes from `text`, not `argv`.
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(text.size()), argv.data());
}

// The settings a command line gives over the defaults.
Settings given(const std::vector<const char*>& words) {
    Settings settings;
    apply_command_line(parse(words), settings);
    return settings;
}

TEST(CommandLine, ReadsLongOptionsAndTheirAbbreviations) {
    const CommandLine none = parse({});
    EXPECT_FALSE(none.help || none.version || none.here || none.print_config);
    EXPECT_TRUE(none.settings.empty());
    const CommandLine some = parse({"--mute", "--here", "--print-config"});
    EXPECT_TRUE(some.here && some.print_config);
    EXPECT_FALSE(some.help || some.version);
    // --here and --home set the same flag, so the later one decides.
    EXPECT_FALSE(parse({"--here", "--home"}).here);  // --home: the default, as the last word
    EXPECT_TRUE(parse({"--ver"}).version);
    // One letter less, --he, would also fit --here and is refused below.
    EXPECT_TRUE(parse({"--hel"}).help);
    EXPECT_TRUE(given({"--mute", "--here"}).mute);
    EXPECT_EQ(given({"--volume", "0"}).volume, 0);
    // The short and full names reach one setting, in either form of giving a value, and an
    // unrelated option between them changes nothing.
    EXPECT_EQ(given({"--vol=7", "--config", "my.conf", "--volume", "100"}).volume, 100);  // the last word
    EXPECT_EQ(parse({"--config=my.conf"}).config, "my.conf");
    // A bare -- ends the options and is accepted with nothing after it.
    EXPECT_TRUE(given({"--mute", "--"}).mute);
    const CommandLine window = parse({"--fullscreen", "--scale", "3", "--record=game.sim"});
    Settings settings;
    apply_command_line(window, settings);
    EXPECT_TRUE(settings.fullscreen);
    EXPECT_EQ(settings.scale, 3);
    EXPECT_EQ(window.record, "game.sim");
    EXPECT_EQ(given({"--scale=16"}).scale, 16);
    // Zero comes only from the default: --scale itself takes 1 to 16.
    EXPECT_EQ(given({}).scale, 0);  // the largest that fits
}

TEST(CommandLine, WinsOverTheSettingsFile) {
    std::istringstream file("scale = 3\nvolume = 20\n");
    Settings settings;
    std::ostringstream errors;
    read_settings(file, "test.conf", settings, errors);
    ASSERT_EQ(errors.str(), "");
    // Comparing the whole text shows that options which are no settings leave every printed
    // setting alone.
    const std::string as_read = settings_text(settings);
    apply_command_line(parse({"--here", "--config", "other.conf"}), settings);
    EXPECT_EQ(settings_text(settings), as_read);
    apply_command_line(parse({"--scale", "2", "--volume=70", "--mute", "--fullscreen"}), settings);
    EXPECT_EQ(settings.scale, 2);
    EXPECT_EQ(settings.volume, 70);
    EXPECT_TRUE(settings.mute && settings.fullscreen);
    // A second command line goes over the first, 70 becoming 0: a zero counts as a given value,
    // not as an absent one.
    apply_command_line(parse({"--volume", "0"}), settings);
    EXPECT_EQ(settings.volume, 0);
}

TEST(CommandLine, RefusesWhatItDoesNotKnowNamingIt) {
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
        {{"--scale="}, "option '--scale' has an empty value"},
        {{"--volume", ""}, "option '--volume' has an empty value"},
        {{"--config", ""}, "option '--config' has an empty value"},
        {{"--conf="}, "option '--config' has an empty value"},
        {{"--record", ""}, "option '--record' has an empty value"},
        {{"--record=", "--mute"}, "option '--record' has an empty value"},
        {{"--volume", "101"}, "--volume takes a whole number from 0 to 100"},
        {{"--volume=-1"}, "--volume takes a whole number from 0 to 100"},
        {{"--config"}, "option '--config' needs a value"},
    };
    for (const auto& [words, message] : cases) {
        try {
            // Parsing alone must throw, ranges included: no settings are applied here.
            parse(words);
            // Reached only when nothing was thrown; the failure is recorded and the remaining
            // cases still run.
            ADD_FAILURE() << message;
        } catch (const UsageError& e) {
            // The std::string makes this compare characters; two char pointers would be compared
            // by address.
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace
}  // namespace zym
