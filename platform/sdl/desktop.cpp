#include "platform/sdl/desktop.hpp"

#include <dlfcn.h>

#include <cstdlib>

namespace zym::desktop {

namespace {

bool set(const char* value) { return value && *value; }

// The shape of ALSA's error handler: file, line, function, error number, then a printf
// format and its arguments.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

void say_nothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::optional<std::string> video_drivers(const char* sdl_videodriver, const char* wayland_display,
                                         const char* display) {
    if (set(sdl_videodriver)) return "";
    if (set(wayland_display)) return set(display) ? "wayland,x11" : "wayland";
    if (set(display)) return "x11";
    return std::nullopt;
}

bool choose_video_driver() {
    const auto drivers =
        video_drivers(std::getenv("SDL_VIDEODRIVER"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    if (!drivers) return false;
    if (!drivers->empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers->c_str());
    return true;
}

void quiet_sound_library() {
    // Kept loaded for the whole run: SDL opens the same library and the handler must stay.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto* set_handler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set_handler(&say_nothing);
}

void set_window_icon(SDL_Window* window, int size, const std::vector<std::uint8_t>& rgba) {
    // The surface borrows rgba's memory, size * 4 bytes a row, so rgba must hold size * size * 4
    // bytes and outlive the surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), size, size, 32,
                                                              size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;  // a window without an icon still plays
    SDL_SetWindowIcon(window, surface);
    // SDL has made its own copy of the icon by now.
    SDL_FreeSurface(surface);
}

}  // namespace zym::desktop
