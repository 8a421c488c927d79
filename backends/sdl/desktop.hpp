#pragma once
// What the window needs from the desktop around it: the video driver to ask SDL for, the
// signals that end the program, a sound library that keeps quiet, a fine system timer,
// and the window's icon. What differs by system is in system_posix.cpp and
// system_windows.cpp.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zym::desktop {

inline constexpr const char* kNoDisplay = "no display: neither WAYLAND_DISPLAY nor DISPLAY is set";

// The drivers to ask SDL for, from the environment's values (null or empty: unset).
// SDL_VIDEODRIVER, when set, is the player's choice and left alone (""); otherwise
// "wayland" with WAYLAND_DISPLAY and "x11" with DISPLAY, Wayland first. With neither
// there is nothing to show a window on (nullopt), and SDL would fall back silently to
// an invisible driver.
std::optional<std::string> video_drivers(const char* sdl_videodriver, const char* wayland_display,
                                         const char* display);

// Sets SDL's video driver hint from this process's environment; false, and SDL left
// untouched, when there is no display.
bool choose_video_driver();

// SIGTERM, SIGINT and SIGHUP only note that the program is to end, from here on: the
// game's waits wake and end it as a quit does, the recording written whole.
void catch_end_signals();
// Whether one came.
bool end_asked();
// Readable from the moment one came, for a wait to watch; -1 where there is none.
int end_signal_fd();

// Silences the ALSA library's own error lines (a machine without a sound card prints
// several at every start), by a handler installed through the library loaded at run
// time: the program needs no ALSA to build or to run.
void quiet_sound_library();

// The system timer at its finest for as long as this lives, so that the waits wake at
// their deadlines.
class FineTimer {
public:
    FineTimer();
    ~FineTimer();
    FineTimer(const FineTimer&) = delete;
    FineTimer& operator=(const FineTimer&) = delete;
};

// Makes `rgba` (size x size pixels, 4 bytes each) the window's icon.
void set_window_icon(SDL_Window* window, int size, const std::vector<std::uint8_t>& rgba);

}  // namespace zym::desktop
