#include "app/settings.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string_view>
#include <vector>

#include "timeline/key_places.hpp"

namespace zym {

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> listed(const std::string& value) {
    std::vector<std::string> items;
    if (value.empty()) return items;
    std::size_t start = 0;
    for (std::size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1)
        items.push_back(trimmed(value.substr(start, comma - start)));
    items.push_back(trimmed(value.substr(start)));
    return items;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// One setting: what the comment above it says, how a value is read (an empty answer, or
// what is wrong with it) and how the one in effect is written.
struct Setting {
    std::string name;
    std::string about;
    std::function<std::string(const std::string&, Settings&)> read;
    std::function<std::string(const Settings&)> write;
};

Setting number(const char* name, const char* about, int low, int high, int Settings::*field,
               const char* word_for_zero = nullptr) {
    return {name, about,
            [=](const std::string& value, Settings& settings) -> std::string {
                if (word_for_zero && value == word_for_zero) {
                    settings.*field = 0;
                } else if (const std::optional<int> n = whole_number(value, low, high)) {
                    settings.*field = *n;
                } else {
                    return std::string(name) + " takes a whole number from " + std::to_string(low) + " to " +
                           std::to_string(high) + (word_for_zero ? std::string(" or ") + word_for_zero : "") +
                           ", not \"" + value + "\"";
                }
                return "";
            },
            [=](const Settings& settings) {
                return word_for_zero && settings.*field == 0 ? std::string(word_for_zero)
                                                             : std::to_string(settings.*field);
            }};
}

Setting yes_no(const char* name, const char* about, bool Settings::*field) {
    return {name, about,
            [=](const std::string& value, Settings& settings) -> std::string {
                if (value != "yes" && value != "no") return std::string(name) + " takes yes or no, not \"" + value + "\"";
                settings.*field = value == "yes";
                return "";
            },
            [=](const Settings& settings) { return std::string(settings.*field ? "yes" : "no"); }};
}

constexpr const char* kGameKeyNames[kGameKeys] = {"left", "right", "fire", "start", "pause", "quit", "code"};
constexpr const char* kGameKeyAbout[kGameKeys] = {
    "move left", "move right", "fire", "start a game (F2)", "pause (F1)", "quit from the pause (F10)",
    "open the code prompt (F4)"};

using Lists = std::array<std::vector<std::string>, kGameKeys>;

// The keys or pad buttons (`kind`) of one game key, by SDL's names for them, which
// `index_named` finds in `table` (in any case); the table's spelling is kept.
template <typename Row>
Setting binding(const char* prefix, const std::string& kind, int key, std::span<const Row> table,
                std::optional<int> (*index_named)(std::string_view), Lists Bindings::*lists,
                void (Bindings::*bind)(GameKey, const std::vector<std::string>&)) {
    const std::string title = static_cast<char>(std::toupper(kind[0])) + kind.substr(1) + "s";
    return {prefix + std::string(kGameKeyNames[key]),
            title + " to " + kGameKeyAbout[key] + ": SDL's " + kind + " names, separated by commas.",
            [=](const std::string& value, Settings& settings) -> std::string {
                std::vector<std::string> names;
                for (const std::string& item : listed(value)) {
                    const std::optional<int> found = index_named(item);
                    if (!found) return "unknown " + kind + " \"" + item + "\"";
                    names.push_back(table[*found].name);
                }
                (settings.bindings.*bind)(static_cast<GameKey>(key), names);
                return "";
            },
            [=](const Settings& settings) { return joined((settings.bindings.*lists)[key]); }};
}

const std::vector<Setting>& all_settings() {
    static const std::vector<Setting> settings = [] {
        std::vector<Setting> list = {
            number("scale", "The window's size, N times 640 x 480 (1 to 16), or auto: the largest that fits.", 1, 16,
                   &Settings::scale, "auto"),
            yes_no("fullscreen", "Start in full screen (Alt+Enter switches): yes or no.", &Settings::fullscreen),
            yes_no("mute", "Play without sound: yes or no.", &Settings::mute),
            number("volume", "The sound's level, 0 to 100.", 0, 100, &Settings::volume),
            number("audio_buffer",
                   "Samples the sound device is asked for at a time, 256 to 4096: fewer for less delay, more for "
                   "less work.",
                   256, 4096, &Settings::audio_buffer),
        };
        for (int key = 0; key < kGameKeys; ++key)
            list.push_back(binding("key.", "key", key, key_places(), key_place_named, &Bindings::keys,
                                   &Bindings::bind_keys));
        for (int key = 0; key < kGameKeys; ++key)
            list.push_back(binding("pad.", "gamepad button", key, pad_buttons(), pad_button_named,
                                   &Bindings::buttons, &Bindings::bind_buttons));
        return list;
    }();
    return settings;
}

}  // namespace

void read_settings(std::istream& text, const std::string& name, Settings& settings, std::ostream& errors) {
    int number = 0;
    for (std::string line; std::getline(text, line);) {
        ++number;
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        std::string problem;
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            problem = "not a setting (name = value): \"" + line + "\"";
        } else {
            const std::string key = trimmed(line.substr(0, equals)), value = trimmed(line.substr(equals + 1));
            const auto& known = all_settings();
            const auto setting =
                std::find_if(known.begin(), known.end(), [&](const Setting& s) { return s.name == key; });
            problem = setting == known.end() ? "unknown setting \"" + key + "\"" : setting->read(value, settings);
        }
        if (!problem.empty()) errors << name << ':' << number << ": " << problem << '\n';
    }
}

void read_settings_file(const std::string& path, bool named, Settings& settings, std::ostream& errors) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        if (named) errors << path << ": cannot read: " << std::strerror(ENOENT) << '\n';
        return;
    }
    if (status.type() == fs::file_type::directory) {
        errors << path << ": cannot read: " << std::strerror(EISDIR) << '\n';
        return;
    }
    // Read whole before any of it counts: a file that fails halfway changes nothing.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (!file || (!(text << file.rdbuf()) && file.peek() != std::ifstream::traits_type::eof())) {
        errors << path << ": cannot read: " << std::strerror(errno) << '\n';
        return;
    }
    std::istringstream lines(text.str());
    read_settings(lines, path, settings, errors);
}

void apply_command_line(const CommandLine& line, Settings& settings) {
    if (line.scale != 0) settings.scale = line.scale;
    if (line.fullscreen) settings.fullscreen = true;
    if (line.mute) settings.mute = true;
    if (line.volume) settings.volume = *line.volume;
}

std::string settings_text(const Settings& settings) {
    std::string text = "# The Zymborks: settings (zymborks.conf). Lines \"name = value\"; '#' starts a comment.\n";
    for (const Setting& setting : all_settings()) {
        const std::string value = setting.write(settings);
        text += "# " + setting.about + "\n" + setting.name + " =" + (value.empty() ? "" : " " + value) + "\n";
    }
    return text;
}

}  // namespace zym
