#pragma once
// The player's bindings in SDL's terms: the key-down each scancode and each game
// controller button gives, as the key map of the bindings has it (timeline/bindings.hpp).
#include <SDL.h>

#include <array>

#include "timeline/bindings.hpp"

namespace zym {

class SdlKeyMap {
public:
    explicit SdlKeyMap(const Bindings& bindings);
    KeyPress operator[](SDL_Scancode scancode) const;
    KeyPress operator[](SDL_GameControllerButton button) const;

private:
    std::array<KeyPress, SDL_NUM_SCANCODES> keys_{};
    std::array<KeyPress, SDL_CONTROLLER_BUTTON_MAX> buttons_{};
};

}  // namespace zym
