#pragma once
// What the window needs from the desktop around it: the video driver to ask SDL for, a
// display and a sound server that answer in time, the signals that end the program, a
// sound library that keeps quiet, a fine system timer, the window's fit on the screen and
// its icon. What
// differs by system is in system_posix.cpp and system_windows.cpp.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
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

// A display or a sound server that accepts the connection and never answers would hold
// the game for good, out of reach of any key or signal: each is tried first in a process
// of its own, for at most this long.
inline constexpr int kConnectBoundMs = 3000;

// No display among those SDL was told answered within the bound; names it.
struct NoAnswer : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a try in a process of its own came to: it worked, it failed at once (SDL says why
// when it tries again itself), it said nothing within the bound, or an end signal came.
enum class Answer { works, fails, silent, ended };

// Runs `start(driver)` (a subsystem of SDL started with the named driver, "" for SDL's
// own choice) in a process of its own; where there is no such hang to fear, nothing is
// tried and it works.
Answer try_apart(bool (*start)(const std::string& driver), const std::string& driver);

// Tells SDL the first of its video drivers (its hint, as choose_video_driver left it)
// whose display answers in time, saying on standard error which did not; throws NoAnswer
// when none did, ProgramExit when an end signal came meanwhile.
void connect_display();

// Whether the sound server answers in time: false, having said so, when it does not.
bool sound_server_answers();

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

// The frame a window manager draws around the window, in pixels, as SDL reports it.
struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
};
// What a frame takes until the window manager says: a title bar and thin edges, as most
// draw them, erring large so that the window opens at the scale it keeps.
inline constexpr Frame kFrameGuess{40, 8, 8, 8};

// The largest whole scale (1 at least) at which a width x height picture, its frame
// around it, fits `usable` (the desktop less its panels).
int fitting_scale(const SDL_Rect& usable, const Frame& frame, int width, int height);
// Where a window of width x height stands (its inside, as SDL places windows) when it is
// centred, its frame around it, in `usable`.
SDL_Point centred(const SDL_Rect& usable, const Frame& frame, int width, int height);

// Makes `rgba` (size x size pixels, 4 bytes each) the window's icon.
void set_window_icon(SDL_Window* window, int size, const std::vector<std::uint8_t>& rgba);

}  // namespace zym::desktop
