// The manual page says what the tables say: its options are the options table's, as --help
// shows them, in the same order and with the same arguments; its settings are the
// settings table's, with the same defaults and bounds.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "app/settings.hpp"

namespace zym {
namespace {

// One tagged paragraph of the page (.TP): the arguments of its tag's font macro, and its
// text without macros or escapes.
struct Entry {
    std::vector<std::string> tag;
    std::string text;
};

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
    return text;
}

std::string plain(const std::string& text) {
    return replaced(replaced(replaced(replaced(text, "\\-", "-"), "\\(mu", "x"), "\\&", ""), "\\fR", "");
}

// The arguments of a macro line: words, or "quoted" runs with their blanks.
std::vector<std::string> arguments(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(plain(line.substr(line.find(' ') + 1)));
    for (std::string word; (in >> std::ws).peek() != EOF; words.push_back(word)) {
        if (in.peek() != '"') {
            in >> word;
        } else {
            in.get();
            std::getline(in, word, '"');
        }
    }
    return words;
}

// A line of text as it reads: a font macro's arguments run together, as it sets them.
std::string words_of(const std::string& line) {
    if (!line.starts_with(".")) return plain(line);
    std::string words;
    for (const std::string& word : arguments(line)) words += word;
    return words;
}

// The tagged paragraphs of the section headed `section`.
std::vector<Entry> entries(const std::string& section) {
    std::ifstream page(ZYM_MANUAL);
    EXPECT_TRUE(page.is_open()) << ZYM_MANUAL;
    std::vector<Entry> found;
    enum { outside, between, tag, text } at = outside;
    for (std::string line; std::getline(page, line);) {
        if (line.starts_with(".SH")) {
            at = line == ".SH " + section ? between : outside;
        } else if (at == outside) {
            continue;
        } else if (line == ".TP") {
            at = tag;
        } else if (line.starts_with(".PP")) {
            at = between;
        } else if (at == tag) {
            found.push_back({arguments(line), ""});
            at = text;
        } else if (at == text) {
            found.back().text += words_of(line) + " ";
        }
    }
    return found;
}

TEST(Manual, ListsTheOptionsAsHelpDoes) {
    const std::vector<Entry> manual = entries("OPTIONS");
    const std::string usage = usage_text("", "");
    ASSERT_EQ(manual.size(), options_table().size());
    for (std::size_t i = 0; i < manual.size(); ++i) {
        const Option& option = options_table()[i];
        const std::string head = "--" + std::string(option.name);
        const std::string argument = option.argument ? " " + std::string(option.argument) : "";
        std::vector<std::string> tag = {head};
        if (option.argument) tag.push_back(argument);
        EXPECT_EQ(manual[i].tag, tag) << head;
        EXPECT_NE(usage.find("\n      " + head + argument + " "), std::string::npos) << head;
        // A value held to a setting's bounds: the page gives them.
        if (option.argument && !option.take) {
            const Setting& setting = *find_setting(option.name);
            const std::string bounds = "from " + std::to_string(setting.low) + " to " + std::to_string(setting.high);
            EXPECT_NE(manual[i].text.find(bounds), std::string::npos) << head << ": " << manual[i].text;
        }
    }
}

// The defaults an entry of the settings gives: after its last name, "(no)" for all of
// them; or in its text, "Defaults: Left and Keypad 4; ...; none.", one for each in turn.
std::vector<std::string> defaults_of(const Entry& entry, std::size_t names) {
    if (entry.tag.size() % 2 == 0) {
        const std::string& last = entry.tag.back();
        const std::size_t open = last.find('(');
        return std::vector<std::string>(names, last.substr(open + 1, last.find(')') - open - 1));
    }
    const std::size_t from = entry.text.find("Defaults: ") + 10;
    std::istringstream list(entry.text.substr(from, entry.text.find('.', from) - from));
    std::vector<std::string> each;
    for (std::string one; std::getline(list >> std::ws, one, ';');) {
        one = replaced(one.substr(0, one.find_last_not_of(' ') + 1), " and ", ", ");
        each.push_back(one == "none" ? "" : one);
    }
    return each;
}

TEST(Manual, ListsTheSettingsWithTheirDefaultsAndBounds) {
    std::vector<std::string> listed;
    for (const Entry& entry : entries("SETTINGS")) {
        std::vector<std::string> names;  // bold, between ", "s
        for (std::size_t i = 0; i < entry.tag.size(); i += 2) names.push_back(entry.tag[i]);
        const std::vector<std::string> defaults = defaults_of(entry, names.size());
        ASSERT_EQ(defaults.size(), names.size()) << entry.text;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const Setting* setting = find_setting(names[k]);
            ASSERT_NE(setting, nullptr) << names[k];
            EXPECT_EQ(defaults[k], setting->default_value) << names[k];
            if (setting->high > setting->low) {
                const std::string bounds = std::to_string(setting->low) + " to " + std::to_string(setting->high);
                EXPECT_NE(entry.text.find(bounds), std::string::npos) << names[k] << ": " << entry.text;
            }
        }
        listed.insert(listed.end(), names.begin(), names.end());
    }
    std::vector<std::string> table;
    for (const Setting& setting : settings_table()) table.push_back(setting.name);
    EXPECT_EQ(listed, table);
}

}  // namespace
}  // namespace zym
