#pragma once
// What the player's keys and gamepad buttons stand for. Each of the game's keys is given
// by a list of physical keys (by their place, whatever the layout) and a list of pad
// buttons; a bound key gives the game exactly what the game key's own key gives, so the
// rest of the program, recordings included, sees only the game's keys.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "services/platform.hpp"

namespace zym {

enum class GameKey { left, right, fire, start, pause, quit, code };
inline constexpr int kGameKeys = 7;

struct Bindings {
    Bindings();
    std::array<std::vector<SDL_Scancode>, kGameKeys> keys;
    std::array<std::vector<SDL_GameControllerButton>, kGameKeys> buttons;

    // Binds `scancodes` to `key` alone: a key bound elsewhere before leaves that binding.
    void bind(GameKey key, const std::vector<SDL_Scancode>& scancodes);
    void bind(GameKey key, const std::vector<SDL_GameControllerButton>& pad_buttons);
};

// The key-down a game key gives: the PC's code of its own key (Left, Right, Up, F2, F1,
// F10, F4).
KeyPress game_key_press(GameKey key);

// The key-down of every physical key: the bound keys give their game key's; the keys
// the game knows by themselves (Down, Enter, Backspace, the other function keys) their
// own; a key that stands for a game key only by default gives nothing once bound
// elsewhere or left out; printable keys arrive as text input.
class KeyMap {
public:
    explicit KeyMap(const Bindings& bindings);
    KeyPress operator[](SDL_Scancode scancode) const;

private:
    std::array<KeyPress, SDL_NUM_SCANCODES> presses_{};
};

}  // namespace zym
