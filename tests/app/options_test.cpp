// The window program's command line: GNU-style long options, and clear refusals.
#include "app/options.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zym {
namespace {

CommandLine parse(const std::vector<const char*>& words) {
    std::vector<std::string> text{"zymborks"};
    text.insert(text.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& word : text) argv.push_back(word.data());
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(text.size()), argv.data());
}

TEST(CommandLine, ReadsLongOptionsAndTheirAbbreviations) {
    const CommandLine none = parse({});
    EXPECT_FALSE(none.help || none.version || none.mute || none.home);
    const CommandLine some = parse({"--mute", "--home"});
    EXPECT_TRUE(some.mute && some.home);
    EXPECT_FALSE(some.help || some.version);
    EXPECT_TRUE(parse({"--ver"}).version);
    EXPECT_TRUE(parse({"--he"}).help);
    EXPECT_TRUE(parse({"--mute", "--"}).mute);
}

TEST(CommandLine, RefusesWhatItDoesNotKnowNamingIt) {
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"--loud"}, "unknown or ambiguous option '--loud'"},
        {{"--h"}, "unknown or ambiguous option '--h'"},  // --help or --home
        {{"-m"}, "unknown or ambiguous option '-m'"},
        {{"--mute=yes"}, "unknown or ambiguous option '--mute=yes'"},
        {{"--mute", "level1"}, "unexpected argument 'level1'"},
        {{"--", "--mute"}, "unexpected argument '--mute'"},
    };
    for (const auto& [words, message] : cases) {
        try {
            parse(words);
            ADD_FAILURE() << message;
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace
}  // namespace zym
