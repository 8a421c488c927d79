#include "app/settings.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "system/regular_file.hpp"
#include "timeline/key_places.hpp"

namespace zym {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The length of the UTF-8 character of a visible code point at the start of `text`; 0 for
// a control (C0, DEL, or C1 in its UTF-8 form), which a terminal may act on, for the
// invisible marks and the ones that turn text around (a byte-order mark, zero widths,
// bidirectional controls), and for a byte that begins no well-formed character.
std::size_t visible_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    if (first < 0x80) return first >= 0x20 && first != 0x7F ? 1 : 0;
    const std::size_t length = first < 0xC2 ? 0 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : first < 0xF5 ? 4 : 0;
    if (length == 0 || text.size() < length) return 0;
    char32_t point = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        point = point << 6 | (byte(i) & 0x3F);
    }
    const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool well_formed = point >= lowest[length] && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
    const bool invisible = (point >= 0x200B && point <= 0x200F) || (point >= 0x2028 && point <= 0x202E) ||
                           (point >= 0x2060 && point <= 0x206F) || point == 0xFEFF;
    return well_formed && point >= 0xA0 && !invisible ? length : 0;
}

// `text` as a message shows it: in quotes, at most its first 80 characters, each byte
// that visible_length does not take as \xNN, so that no line of the file, however long
// or whatever it holds, gives more than a short line or reaches the terminal as a command.
std::string in_quotes(std::string_view text) {
    constexpr int kShown = 80;
    std::string shown = "\"";
    int characters = 0;
    std::size_t at = 0;
    for (; at < text.size() && characters < kShown; ++characters) {
        if (const std::size_t length = visible_length(text.substr(at))) {
            shown += text.substr(at, length);
            at += length;
        } else {
            constexpr char kHex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(text[at++]);
            shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        }
    }
    return shown + (at < text.size() ? "\"..." : "\"");
}

std::vector<std::string_view> listed(std::string_view value) {
    std::vector<std::string_view> items;
    if (value.empty()) return items;
    std::size_t start = 0;
    for (std::size_t comma; (comma = value.find(',', start)) != std::string_view::npos; start = comma + 1)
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
                           ", not " + in_quotes(value);
                }
                return "";
            },
            [=](const Settings& settings) {
                return word_for_zero && settings.*field == 0 ? std::string(word_for_zero)
                                                             : std::to_string(settings.*field);
            }};
}

// In any case, as key names are; the other common pairs too, as a player may write them.
Setting yes_no(const char* name, const char* about, const char* default_value, bool Settings::*field) {
    return {name, about, default_value, 0, 0,
            [=](const std::string& value, Settings& settings) -> std::string {
                static constexpr std::pair<const char*, bool> kWords[] = {
                    {"yes", true}, {"no", false}, {"true", true}, {"false", false}, {"on", true}, {"off", false}};
                for (const auto& [word, meaning] : kWords)
                    if (same_name(value, word)) {
                        settings.*field = meaning;
                        return "";
                    }
                return std::string(name) + " takes yes or no, not " + in_quotes(value);
            },
            [=](const Settings& settings) { return std::string(settings.*field ? "yes" : "no"); }};
}

// Both arrays are indexed by the number that binding() casts to GameKey, so their order must
// follow that enumeration.
constexpr const char* kGameKeyNames[kGameKeys] = {"left", "right", "fire", "start", "pause", "quit", "code"};
constexpr const char* kGameKeyAbout[kGameKeys] = {
    "move left", "move right", "fire", "start a game (F2)", "pause (F1)", "quit from the pause (F10)",
    "open the code prompt (F4)"};

using Lists = std::array<std::vector<std::string>, kGameKeys>;

// The words the file has for the characters of SDL's names that its lines take for their
// own: '#' starts a comment and ',' separates a list ("Keypad ," is "Keypad Comma").
constexpr std::pair<const char*, const char*> kSpelledOut[] = {{"#", "Hash"}, {",", "Comma"}};

// `name` with each of its blank-separated words that kSpelledOut holds (in any case) put
// in the file's words (`to_file`) or in SDL's.
std::string respelled(std::string_view name, bool to_file) {
    std::string text;
    for (std::size_t start = 0;;) {
        const std::size_t blank = std::min(name.find(' ', start), name.size());
        std::string_view word = name.substr(start, blank - start);
        for (const auto& [sdl, file] : kSpelledOut)
            if (same_name(word, to_file ? sdl : file)) word = to_file ? file : sdl;
        text += word;
        if (blank == name.size()) return text;
        text += ' ';
        start = blank + 1;
    }
}

// The keys or pad buttons (`kind`) of one game key, by SDL's names for them in the file's
// words, which `index_named` finds in `table` (in any case); the table's spelling is
// kept. By default, the game's own.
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
                for (const std::string_view item : listed(value)) {
                    const std::optional<int> found = index_named(respelled(item, false));
                    if (!found) return "unknown " + kind + " " + in_quotes(item);
                    names.push_back(table[*found].name);
                }
                (settings.bindings.*bind)(static_cast<GameKey>(key), names);
                return "";
            },
            [=](const Settings& settings) {
                std::vector<std::string> names;
                for (const std::string& name : (settings.bindings.*lists)[key]) names.push_back(respelled(name, true));
                return joined(names);
            }};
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
std::string read_line(std::string_view line, Settings& settings) {
    if (line.ends_with('\r')) line.remove_suffix(1);  // a CRLF line end
    const auto control = std::find_if(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < ' ' && byte != '\t') || byte == 0x7F;
    });
    if (control != line.end())
        return "a control character at column " + std::to_string(control - line.begin() + 1) + ": " + in_quotes(line);
    const std::size_t comment = line.find('#');
    const std::string_view text = trimmed(line.substr(0, comment));
    if (text.empty()) return "";
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) return "not a setting (name = value): " + in_quotes(text);
    // An empty value leaves a list of keys empty: one that a comment took is no value.
    const std::string_view value = trimmed(text.substr(equals + 1));
    const std::string problem = value.empty() && comment != std::string_view::npos
                                    ? "no value"
                                    : set_setting(settings, std::string(trimmed(text.substr(0, equals))),
                                                  std::string(value));
    return problem.empty() || comment == std::string_view::npos ? problem : problem + " ('#' starts a comment)";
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
    return setting ? setting->read(value, settings) : "unknown setting " + in_quotes(name);
}

void read_settings(std::istream& text, const std::string& name, Settings& settings, std::ostream& errors) {
    bool first = true;
    read_lines(
        [&](std::string& line) {
            if (!std::getline(text, line)) return false;
            // Windows editors may begin a file with a byte-order mark: no part of its first line.
            if (std::exchange(first, false) && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
            return true;
        },
        name, settings, errors);
}

void read_settings_file(const std::string& path, bool named, Settings& settings, std::ostream& errors) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        if (named) errors << path << ": cannot read: " << std::strerror(ENOENT) << '\n';
        return;
    }
    // Read whole before any of it counts: a file that fails halfway changes nothing.
    std::string text;
    try {
        text = read_regular_file(path, kLongestSettingsFile);
    } catch (const std::runtime_error& e) {
        errors << path << ": cannot read: " << e.what() << '\n';
        return;
    }
    std::istringstream lines(std::move(text));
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
