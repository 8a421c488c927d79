#include "backends/sdl/desktop.hpp"

namespace zym::desktop {

namespace {

bool set(const char* value) { return value && *value; }

}  // namespace

std::optional<std::string> video_drivers(const char* sdl_videodriver, const char* wayland_display,
                                         const char* display) {
    if (set(sdl_videodriver)) return "";
    if (set(wayland_display)) return set(display) ? "wayland,x11" : "wayland";
    if (set(display)) return "x11";
    return std::nullopt;
}

void set_window_icon(SDL_Window* window, int size, const std::vector<std::uint8_t>& rgba) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), size, size, 32,
                                                              size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;  // a window without an icon still plays
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace zym::desktop
