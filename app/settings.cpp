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

Setting number(const char* name, const char* about, const char* default_value, int low, int high,
               int Settings::*field, const char* word_for_zero = nullptr) {
    return {name, about, default_value, low, high,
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

Setting yes_no(const char* name, const char* about, const char* default_value, bool Settings::*field) {
    return {name, about, default_value, 0, 0,
            [=](const std::string& value, Settings& settings) -> std::string {
                if (value != "yes" && value != "no")
                    return std::string(name) + " takes yes or no, not \"" + value + "\"";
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
// `index_named` finds in `table` (in any case); the table's spelling is kept. By default,
// the game's own.
template <typename Row>
Setting binding(const char* prefix, const std::string& kind, int key, std::span<const Row> table,
                std::optional<int> (*index_named)(std::string_view), Lists Bindings::*lists,
                void (Bindings::*bind)(GameKey, const std::vector<std::string>&)) {
    const std::string title = static_cast<char>(std::toupper(kind[0])) + kind.substr(1) + "s";
    return {prefix + std::string(kGameKeyNames[key]),
            title + " to " + kGameKeyAbout[key] + ": SDL's " + kind + " names, separated by commas.",
            joined((Bindings().*lists)[key]), 0, 0,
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

std::vector<Setting> make_table() {
    std::vector<Setting> table = {
        number("scale", "The window's size, N times 640 x 480 (1 to 16), or auto: the largest that fits.", "auto", 1,
               16, &Settings::scale, "auto"),
        yes_no("fullscreen", "Start in full screen (Alt+Enter switches): yes or no.", "no", &Settings::fullscreen),
        yes_no("mute", "Play without sound: yes or no.", "no", &Settings::mute),
        number("volume", "The sound's level, 0 to 100.", "100", 0, 100, &Settings::volume),
        number("audio_buffer",
               "Samples the sound device is asked for at a time, 256 to 4096: fewer for less delay, more for less "
               "work.",
               "1024", 256, 4096, &Settings::audio_buffer),
        yes_no("pause_on_focus_loss", "Pause the game, as F1 does, when the window loses the focus: yes or no.", "yes",
               &Settings::pause_on_focus_loss),
    };
    for (int key = 0; key < kGameKeys; ++key)
        table.push_back(binding("key.", "key", key, key_places(), key_place_named, &Bindings::keys,
                                &Bindings::bind_keys));
    for (int key = 0; key < kGameKeys; ++key)
        table.push_back(binding("pad.", "gamepad button", key, pad_buttons(), pad_button_named, &Bindings::buttons,
                                &Bindings::bind_buttons));
    return table;
}

// What is wrong with one line of the file: empty when nothing, or nothing is in it.
std::string read_line(std::string line, Settings& settings) {
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) return "";
    const auto equals = line.find('=');
    if (equals == std::string::npos) return "not a setting (name = value): \"" + line + "\"";
    return set_setting(settings, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
}

// Reads each line `next` gives as a line of the file, naming a bad one by its number.
template <typename Next>
void read_lines(Next next, const std::string& name, Settings& settings, std::ostream& errors) {
    int number = 0;
    for (std::string line; next(line);) {
        ++number;
        const std::string problem = read_line(line, settings);
        if (!problem.empty()) errors << name << ':' << number << ": " << problem << '\n';
    }
}

// A query's item as the browser encoded it: '+' for a blank, %XX for any byte.
std::string decoded(const std::string& item) {
    std::string text;
    for (std::size_t i = 0; i < item.size(); ++i) {
        const auto hex = [&](std::size_t at) { return std::isxdigit(static_cast<unsigned char>(item[at])); };
        if (item[i] == '%' && i + 2 < item.size() && hex(i + 1) && hex(i + 2)) {
            text += static_cast<char>(std::stoi(item.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            text += item[i] == '+' ? ' ' : item[i];
        }
    }
    return text;
}

}  // namespace

Settings::Settings() {
    for (const Setting& setting : settings_table()) setting.read(setting.default_value, *this);
}

const std::vector<Setting>& settings_table() {
    static const std::vector<Setting> table = make_table();
    return table;
}

const Setting* find_setting(const std::string& name) {
    const auto& table = settings_table();
    const auto setting = std::find_if(table.begin(), table.end(), [&](const Setting& s) { return s.name == name; });
    return setting == table.end() ? nullptr : &*setting;
}

std::string set_setting(Settings& settings, const std::string& name, const std::string& value) {
    const Setting* setting = find_setting(name);
    return setting ? setting->read(value, settings) : "unknown setting \"" + name + "\"";
}

void read_settings(std::istream& text, const std::string& name, Settings& settings, std::ostream& errors) {
    read_lines([&](std::string& line) { return static_cast<bool>(std::getline(text, line)); }, name, settings, errors);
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

void read_settings_query(const std::string& query, const std::string& name, Settings& settings,
                         std::ostream& errors) {
    std::istringstream items(query.starts_with('?') ? query.substr(1) : query);
    read_lines(
        [&](std::string& item) {
            if (!std::getline(items, item, '&')) return false;
            item = decoded(item);
            return true;
        },
        name, settings, errors);
}

std::string settings_text(const Settings& settings) {
    std::string text = "# The Zymborks: settings (zymborks.conf). Lines \"name = value\"; '#' starts a comment.\n";
    for (const Setting& setting : settings_table()) {
        const std::string value = setting.write(settings);
        text += "# " + setting.about + "\n" + setting.name + " =" + (value.empty() ? "" : " " + value) + "\n";
    }
    return text;
}

std::optional<int> whole_number(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace zym
