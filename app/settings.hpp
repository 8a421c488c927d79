#pragma once
// The window game's settings, read once at start: the settings file's lines
// "name = value" ('#' starts a comment), then the command line's options over them. The
// game never writes the file; --print-config shows one to start from. Nothing here
// depends on the window's library, so that the page can read the same.
#include <iosfwd>
#include <string>

#include "app/options.hpp"
#include "timeline/bindings.hpp"

namespace zym {

struct Settings {
    int scale = 0;  // 0: the largest whole scale that fits the desktop
    bool fullscreen = false;
    bool mute = false;
    int volume = 100;
    int audio_buffer = 1024;  // samples asked of the sound device at a time
    Bindings bindings;
};

// Reads the lines of `text` over `settings`. A bad line is one line on `errors`,
// "NAME:LINE: what is wrong", and changes nothing.
void read_settings(std::istream& text, const std::string& name, Settings& settings, std::ostream& errors);
// The same from the file at `path`. A missing file is no error unless `named` (the player
// gave it); a file that cannot be read is one line on `errors`, and nothing changes.
void read_settings_file(const std::string& path, bool named, Settings& settings, std::ostream& errors);
// The options of the command line over the settings.
void apply_command_line(const CommandLine& line, Settings& settings);
// Every setting, in the file's form, each after a comment line saying what it is.
std::string settings_text(const Settings& settings);

}  // namespace zym
