/*
 * Resolves the bindings once, at construction, into two arrays indexed by scancode and by
 * controller button, so each lookup is a bounds check and a read.
 */
#include "backends/sdl/bindings.hpp"

#include "timeline/key_places.hpp"

namespace zym {

SdlKeyMap::SdlKeyMap(const Bindings& bindings) {
    const KeyMap map(bindings);
    const auto places = key_places();
    // SDL's scancodes are the USB usages of the keys' places.
    for (std::size_t place = 0; place < places.size(); ++place)
        keys_[places[place].usage] = map.key(static_cast<int>(place));
    for (const PadButton& button : pad_buttons()) {
        const SDL_GameControllerButton sdl_button = SDL_GameControllerGetButtonFromString(button.name);
        // SDL_CONTROLLER_BUTTON_INVALID is -1: a name SDL does not know would otherwise write
        // before the array.
        if (sdl_button != SDL_CONTROLLER_BUTTON_INVALID) buttons_[sdl_button] = map.button(button.index);
    }
}

// Out of range gives the same empty KeyPress as an unbound key.
KeyPress SdlKeyMap::operator[](SDL_Scancode scancode) const {
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? keys_[scancode] : KeyPress{};
}

KeyPress SdlKeyMap::operator[](SDL_GameControllerButton button) const {
    return button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX ? buttons_[button] : KeyPress{};
}

}  // namespace zym
