#pragma once
// The physical keys and pad buttons a player can bind, by name, without SDL: the keys of
// a PC keyboard, each by SDL's name for it (the one the settings file takes), the
// browser's KeyboardEvent.code and its USB usage (which SDL's scancodes are); and the
// buttons of a standard gamepad, by SDL's name and the Gamepad API's standard index.
// The window and the page both read the player's bindings through these tables.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zym {

struct KeyPlace {
    const char* name;  // SDL's name: "Left", "Keypad 4", "A"
    const char* code;  // KeyboardEvent.code: "ArrowLeft", "Numpad4", "KeyA"
    std::uint8_t usage;  // on the USB keyboard page
};

struct PadButton {
    const char* name;  // SDL's name: "a", "dpleft"
    int index;         // in the standard gamepad's buttons
};

std::span<const KeyPlace> key_places();
std::span<const PadButton> pad_buttons();

// Indices into the tables above, nullopt for none. Names are matched in any case, as SDL
// does; codes exactly, as the browser gives them.
std::optional<int> key_place_named(std::string_view name);
std::optional<int> key_place_coded(std::string_view code);
std::optional<int> pad_button_named(std::string_view name);
// Whether two names are the same as SDL matches them: letters in either case alike.
bool same_name(std::string_view a, std::string_view b);

}  // namespace zym
