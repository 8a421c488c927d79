/*
 * Tries the display and the sound server before SDL connects to them for real, and works out the
 * window's size and place. connect_display walks the comma-separated driver hint, hands each name
 * to try_apart and narrows the hint to what SDL should start with, so the hint has to be in place
 * before it runs and SDL's video must start after it. The fitting functions are plain arithmetic
 * on the rectangles they are given and keep no state.
 */
#include "backends/sdl/desktop.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "services/errors.hpp"

namespace zym::desktop {

namespace {

bool set(const char* value) { return value && *value; }

bool video_starts(const std::string& driver) { return SDL_VideoInit(driver.empty() ? nullptr : driver.c_str()) == 0; }

// The driver name goes unused: the parameter is there to match the function pointer try_apart
// takes.
bool audio_starts(const std::string&) { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }

// The display a video driver connects to, as the player named it.
std::string display_name(const std::string& driver) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    // Wayland clients connect to wayland-0 when WAYLAND_DISPLAY is unset, so the message names
    // that one.
    if (driver == "wayland") return "the Wayland display " + std::string(set(wayland) ? wayland : "wayland-0");
    if (driver == "x11" && set(x11)) return "the display " + std::string(x11);
    return driver.empty() ? "the display" : "the display of " + driver;
}

}  // namespace

void connect_display() {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::vector<std::string> drivers;
    std::istringstream list(hint ? hint : "");
    for (std::string driver; std::getline(list, driver, ',');) drivers.push_back(driver);
    if (drivers.empty()) drivers.push_back("");  // SDL's own choice
    std::vector<std::string> left;  // those that failed at once, for SDL to say why
    std::string silent;
    for (const std::string& driver : drivers) {
        switch (try_apart(&video_starts, driver)) {
            case Answer::works:
                if (!silent.empty()) std::cerr << "zymborks: " << silent << "\n";
                // Pins the driver that answered, so that SDL's own start does not go through the
                // silent ones before it.
                if (!driver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
                return;
            case Answer::fails: left.push_back(driver); break;
            case Answer::silent:
                silent = display_name(driver) + " does not answer";
                break;
            case Answer::ended: throw ProgramExit{0};
        }
    }
    // A driver that works returns and an end signal throws, so nothing in `left` means that each
    // one tried was silent.
    if (left.empty()) throw NoAnswer(silent);
    if (!silent.empty()) std::cerr << "zymborks: " << silent << "\n";
    // Only the drivers that failed at once stay in the hint: with "wayland,x11", Wayland silent
    // and x11 failing, it becomes "x11", and SDL's own start gives the error without hanging on
    // Wayland.
    std::string rest;
    for (const std::string& driver : left) rest += (rest.empty() ? "" : ",") + driver;
    if (!rest.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, rest.c_str());
}

bool sound_server_answers() {
    switch (try_apart(&audio_starts, "")) {
        case Answer::silent:
            std::cerr << "zymborks: the sound server does not answer: playing silently\n";
            return false;
        case Answer::ended: throw ProgramExit{0};
        // A failure at once counts as an answer: SDL can be started without hanging, and the
        // caller handles the failure there.
        default: return true;
    }
}

std::optional<std::string> video_drivers(const char* sdl_videodriver, const char* wayland_display,
                                         const char* display) {
    if (set(sdl_videodriver)) return "";
    if (set(wayland_display)) return set(display) ? "wayland,x11" : "wayland";
    if (set(display)) return "x11";
    return std::nullopt;
}

// Integer division drops the part of a scale that does not fit. A 640 x 350 picture on 1920 x 1080
// with kFrameGuess gives 1904 / 640 = 2 across and 1032 / 350 = 2 down, so 2.
int fitting_scale(const SDL_Rect& usable, const Frame& frame, int width, int height) {
    const int across = (usable.w - frame.left - frame.right) / width;
    const int down = (usable.h - frame.top - frame.bottom) / height;
    return std::max(1, std::min(across, down));
}

// Centres the outer size, then steps in by the frame's left and top to reach the inside. A window
// 1280 wide with edges of 8 in 1920 is 1296 outside: 312 to its left edge, so x is 320.
SDL_Point centred(const SDL_Rect& usable, const Frame& frame, int width, int height) {
    const int outer_width = frame.left + width + frame.right, outer_height = frame.top + height + frame.bottom;
    // Too big to fit, the frame's top left stays on the desktop, where the title bar can be taken.
    return {std::max(usable.x, usable.x + (usable.w - outer_width) / 2) + frame.left,
            std::max(usable.y, usable.y + (usable.h - outer_height) / 2) + frame.top};
}

void set_window_icon(SDL_Window* window, int size, const std::vector<std::uint8_t>& rgba) {
    // The surface borrows the pixels of `rgba` without copying them, so `rgba` must hold size *
    // size * 4 bytes and outlive it. SDL keeps its own copy of the icon, which lets the surface be
    // freed straight after.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), size, size, 32,
                                                              size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;  // a window without an icon still plays
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace zym::desktop
