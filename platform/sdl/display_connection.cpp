// Apart from the rest: X11's headers define macros (KeyPress, None, Bool) that would
// clash with the game's names.
#include "platform/sdl/sdl_platform.hpp"
// After the game's headers, whose names its macros would change.
#include <SDL_syswm.h>

namespace zym {

int SdlPlatform::display_connection(SDL_Window* window) {
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11) return -1;
    return ConnectionNumber(system.info.x11.display);
}

}  // namespace zym
