#include "backends/sdl/bindings.hpp"

#include <algorithm>

#include "services/keyboard.hpp"

namespace zym {

namespace {

template <typename T>
void bind_alone(std::array<std::vector<T>, kGameKeys>& lists, GameKey key, const std::vector<T>& items) {
    for (auto& list : lists)
        std::erase_if(list, [&](T item) { return std::find(items.begin(), items.end(), item) != items.end(); });
    lists[static_cast<int>(key)] = items;
}

}  // namespace

Bindings::Bindings() {
    keys = {{
        {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4},
        {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6},
        {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8},
        {SDL_SCANCODE_F2},
        {SDL_SCANCODE_F1, SDL_SCANCODE_ESCAPE},
        {SDL_SCANCODE_F10},
        {SDL_SCANCODE_F4},
    }};
    buttons = {{
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {SDL_CONTROLLER_BUTTON_A},
        {SDL_CONTROLLER_BUTTON_START},
        {SDL_CONTROLLER_BUTTON_BACK},
        {SDL_CONTROLLER_BUTTON_GUIDE},
        {},
    }};
}

void Bindings::bind(GameKey key, const std::vector<SDL_Scancode>& scancodes) { bind_alone(keys, key, scancodes); }

void Bindings::bind(GameKey key, const std::vector<SDL_GameControllerButton>& pad_buttons) {
    bind_alone(buttons, key, pad_buttons);
}

KeyPress game_key_press(GameKey key) {
    constexpr std::uint8_t kCodes[kGameKeys] = {0x4B, 0x4D, 0x48, 0x3C, 0x3B, 0x44, 0x3E};
    return {kCodes[static_cast<int>(key)], 0};
}

KeyMap::KeyMap(const Bindings& bindings) {
    for (int f = SDL_SCANCODE_F1; f <= SDL_SCANCODE_F10; ++f)
        presses_[f] = {static_cast<std::uint8_t>(0x3B + (f - SDL_SCANCODE_F1)), 0};
    presses_[SDL_SCANCODE_DOWN] = presses_[SDL_SCANCODE_KP_2] = {0x50, 0};
    presses_[SDL_SCANCODE_RETURN] = presses_[SDL_SCANCODE_KP_ENTER] = {0x1C, kEnterByte};
    presses_[SDL_SCANCODE_BACKSPACE] = {0x0E, kBackspaceByte};
    for (const auto& list : Bindings().keys)
        for (const SDL_Scancode scancode : list) presses_[scancode] = {};
    for (int key = 0; key < kGameKeys; ++key)
        for (const SDL_Scancode scancode : bindings.keys[key])
            presses_[scancode] = game_key_press(static_cast<GameKey>(key));
}

KeyPress KeyMap::operator[](SDL_Scancode scancode) const {
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? presses_[scancode] : KeyPress{};
}

}  // namespace zym
