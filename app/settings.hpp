#pragma once
// The game's settings, read once at start: the settings file's lines "name = value" ('#'
// starts a comment), or a page's address, then the command line's options over them. One
// table describes every setting (its name, what it is, its default, how it is read and
// written); the game never writes the file, and --print-config shows one to start from.
// Keys go by SDL's names, their '#' and ',' (the file's own) by the words Hash and Comma:
// "Keypad Comma". Yes and no are read in any case, as names are.
// Nothing here depends on the window's library, so that the page reads the same.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "timeline/bindings.hpp"

namespace zym {

struct Settings {
    Settings();  // every setting at its default, as the table has it
    int scale;  // 0: the largest whole scale that fits the desktop
    bool fullscreen;
    bool mute;
    int volume;
    int audio_buffer;  // samples asked of the sound device at a time
    bool pause_on_focus_loss;
    Bindings bindings;
};

// One setting of the table: what the comment above it says, its default in the file's
// form, a number's bounds, how a value is read (an empty answer, or what is wrong with
// it) and how the one in effect is written.
struct Setting {
    std::string name;
    std::string about;
    std::string default_value;
    int low = 0, high = 0;
    std::function<std::string(const std::string&, Settings&)> read;
    std::function<std::string(const Settings&)> write;
};

// Every setting, in the order --print-config shows them.
const std::vector<Setting>& settings_table();
const Setting* find_setting(const std::string& name);

// Sets the setting `name` to `value`, as a line of the file would: an empty answer, or
// what is wrong, which changes nothing.
std::string set_setting(Settings& settings, const std::string& name, const std::string& value);

// Reads the lines of `text` over `settings`, after a byte-order mark before the first; a
// CR before a line's end is no part of it. A bad line, one with a control character
// among them, is one line on `errors`, "NAME:LINE: what is wrong", and changes nothing;
// what it quotes of the line is cut to 80 characters, any control or invisible character
// and any byte of no UTF-8 character escaped as \xNN.
void read_settings(std::istream& text, const std::string& name, Settings& settings, std::ostream& errors);
// The same from the file at `path`, which must be a regular file of at most
// kLongestSettingsFile bytes (system/regular_file.hpp: a FIFO is never waited on). A
// missing file is no error unless `named` (the player gave it); a file that cannot be
// read is one line on `errors`, and nothing changes.
constexpr std::uint64_t kLongestSettingsFile = 64u << 10;
void read_settings_file(const std::string& path, bool named, Settings& settings, std::ostream& errors);
// The same from the query of a page's address ("?volume=50&key.fire=Space"): each item
// between '&'s, its '+'s and %XX escapes decoded as the browser encodes them, is read as
// a line of the file, "NAME:ITEM: what is wrong" naming a bad one by its number.
void read_settings_query(const std::string& query, const std::string& name, Settings& settings,
                         std::ostream& errors);
// Every setting, in the file's form, each after a comment line saying what it is.
std::string settings_text(const Settings& settings);

// `text` as a whole number from `low` to `high`; nullopt for anything else.
std::optional<int> whole_number(const std::string& text, int low, int high);

}  // namespace zym
