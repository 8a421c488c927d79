#pragma once
// What the player's keys and gamepad buttons stand for. Each of the game's keys is given
// by a list of physical keys (by their place, whatever the layout) and a list of pad
// buttons, both by name (timeline/key_places.hpp); a bound key gives the game exactly
// what the game key's own key gives, so the rest of the program, recordings included,
// sees only the game's keys. The window and the page turn their own keys into places of
// the tables and ask the same map.
#include <array>
#include <string>
#include <vector>

#include "services/platform.hpp"

namespace zym {

enum class GameKey { left, right, fire, start, pause, quit, code };
inline constexpr int kGameKeys = 7;

// The key-down a game key gives: the PC's code of its own key (Left, Right, Up, F2, F1,
// F10, F4).
KeyPress game_key_press(GameKey key);

struct Bindings {
    Bindings();  // the game's own keys and buttons: the settings' defaults
    // Names as the tables spell them.
    std::array<std::vector<std::string>, kGameKeys> keys;
    std::array<std::vector<std::string>, kGameKeys> buttons;

    // Binds the named keys or buttons to `key` alone: one bound elsewhere before leaves
    // that binding.
    void bind_keys(GameKey key, const std::vector<std::string>& names);
    void bind_buttons(GameKey key, const std::vector<std::string>& names);
};

// The key-down of every key place and pad button: the bound ones give their game key's;
// the keys the game knows by themselves (Down, Enter, Backspace, the other function
// keys) their own; a key that stands for a game key only by default gives nothing once
// bound elsewhere or left out; printable keys arrive as text, and other buttons give
// nothing.
class KeyMap {
public:
    explicit KeyMap(const Bindings& bindings);
    KeyPress key(int place) const;   // by its index in key_places()
    KeyPress button(int index) const;  // by its standard gamepad index

private:
    std::vector<KeyPress> keys_;
    std::vector<KeyPress> buttons_;
};

}  // namespace zym
