/*
 * Holds the two fixed tables of bindable keys and pad buttons and finds rows in them. The lookups
 * share one linear search and give a row's index, which for keys is the place KeyMap's table is
 * indexed by. That index is not the USB usage: A is row 0 with usage 0x04. Adding or moving a row
 * shifts the places after it, so a place is good only with the table it came from.
 */
#include "timeline/key_places.hpp"

#include <algorithm>

namespace zym {

namespace {

// In the order of their USB usages. A PC keyboard's key that SDL gives no name (the ISO
// key beside the left Shift) cannot be bound, and is not here; nor is the one SDL calls
// "#" (0x32), which the systems and browsers report as the backslash key's place.
constexpr KeyPlace kKeyPlaces[] = {
    {"A", "KeyA", 0x04}, {"B", "KeyB", 0x05}, {"C", "KeyC", 0x06}, {"D", "KeyD", 0x07}, {"E", "KeyE", 0x08},
    {"F", "KeyF", 0x09}, {"G", "KeyG", 0x0A}, {"H", "KeyH", 0x0B}, {"I", "KeyI", 0x0C}, {"J", "KeyJ", 0x0D},
    {"K", "KeyK", 0x0E}, {"L", "KeyL", 0x0F}, {"M", "KeyM", 0x10}, {"N", "KeyN", 0x11}, {"O", "KeyO", 0x12},
    {"P", "KeyP", 0x13}, {"Q", "KeyQ", 0x14}, {"R", "KeyR", 0x15}, {"S", "KeyS", 0x16}, {"T", "KeyT", 0x17},
    {"U", "KeyU", 0x18}, {"V", "KeyV", 0x19}, {"W", "KeyW", 0x1A}, {"X", "KeyX", 0x1B}, {"Y", "KeyY", 0x1C},
    {"Z", "KeyZ", 0x1D},
    {"1", "Digit1", 0x1E}, {"2", "Digit2", 0x1F}, {"3", "Digit3", 0x20}, {"4", "Digit4", 0x21},
    {"5", "Digit5", 0x22}, {"6", "Digit6", 0x23}, {"7", "Digit7", 0x24}, {"8", "Digit8", 0x25},
    {"9", "Digit9", 0x26}, {"0", "Digit0", 0x27},
    {"Return", "Enter", 0x28}, {"Escape", "Escape", 0x29}, {"Backspace", "Backspace", 0x2A}, {"Tab", "Tab", 0x2B},
    {"Space", "Space", 0x2C}, {"-", "Minus", 0x2D}, {"=", "Equal", 0x2E}, {"[", "BracketLeft", 0x2F},
    {"]", "BracketRight", 0x30}, {"\\", "Backslash", 0x31}, {";", "Semicolon", 0x33}, {"'", "Quote", 0x34},
    {"`", "Backquote", 0x35}, {",", "Comma", 0x36}, {".", "Period", 0x37}, {"/", "Slash", 0x38},
    {"CapsLock", "CapsLock", 0x39},
    {"F1", "F1", 0x3A}, {"F2", "F2", 0x3B}, {"F3", "F3", 0x3C}, {"F4", "F4", 0x3D}, {"F5", "F5", 0x3E},
    {"F6", "F6", 0x3F}, {"F7", "F7", 0x40}, {"F8", "F8", 0x41}, {"F9", "F9", 0x42}, {"F10", "F10", 0x43},
    {"F11", "F11", 0x44}, {"F12", "F12", 0x45},
    {"PrintScreen", "PrintScreen", 0x46}, {"ScrollLock", "ScrollLock", 0x47}, {"Pause", "Pause", 0x48},
    {"Insert", "Insert", 0x49}, {"Home", "Home", 0x4A}, {"PageUp", "PageUp", 0x4B}, {"Delete", "Delete", 0x4C},
    {"End", "End", 0x4D}, {"PageDown", "PageDown", 0x4E},
    {"Right", "ArrowRight", 0x4F}, {"Left", "ArrowLeft", 0x50}, {"Down", "ArrowDown", 0x51}, {"Up", "ArrowUp", 0x52},
    {"Numlock", "NumLock", 0x53}, {"Keypad /", "NumpadDivide", 0x54}, {"Keypad *", "NumpadMultiply", 0x55},
    {"Keypad -", "NumpadSubtract", 0x56}, {"Keypad +", "NumpadAdd", 0x57}, {"Keypad Enter", "NumpadEnter", 0x58},
    {"Keypad 1", "Numpad1", 0x59}, {"Keypad 2", "Numpad2", 0x5A}, {"Keypad 3", "Numpad3", 0x5B},
    {"Keypad 4", "Numpad4", 0x5C}, {"Keypad 5", "Numpad5", 0x5D}, {"Keypad 6", "Numpad6", 0x5E},
    {"Keypad 7", "Numpad7", 0x5F}, {"Keypad 8", "Numpad8", 0x60}, {"Keypad 9", "Numpad9", 0x61},
    {"Keypad 0", "Numpad0", 0x62}, {"Keypad .", "NumpadDecimal", 0x63},
    {"Application", "ContextMenu", 0x65}, {"Keypad =", "NumpadEqual", 0x67}, {"Keypad ,", "NumpadComma", 0x85},
    {"Keypad #", "NumpadHash", 0xCC},
    {"Left Ctrl", "ControlLeft", 0xE0}, {"Left Shift", "ShiftLeft", 0xE1}, {"Left Alt", "AltLeft", 0xE2},
    {"Left GUI", "MetaLeft", 0xE3}, {"Right Ctrl", "ControlRight", 0xE4}, {"Right Shift", "ShiftRight", 0xE5},
    {"Right Alt", "AltRight", 0xE6}, {"Right GUI", "MetaRight", 0xE7},
};

// The triggers (6 and 7) are axes to SDL, not buttons: they cannot be bound.
constexpr PadButton kPadButtons[] = {
    {"a", 0}, {"b", 1}, {"x", 2}, {"y", 3}, {"leftshoulder", 4}, {"rightshoulder", 5}, {"back", 8}, {"start", 9},
    {"leftstick", 10}, {"rightstick", 11}, {"dpup", 12}, {"dpdown", 13}, {"dpleft", 14}, {"dpright", 15}, {"guide", 16},
};

// Gives the index of the first row that matches, or nullopt when none does. The array comes in by
// reference so that its size is kept and std::end works on it. Of two rows with the same name, the
// second would never be found.
template <typename Row, std::size_t size, typename Matches>
std::optional<int> index_of(const Row (&rows)[size], Matches matches) {
    const auto row = std::find_if(std::begin(rows), std::end(rows), matches);
    if (row == std::end(rows)) return std::nullopt;
    return static_cast<int>(row - std::begin(rows));
}

}  // namespace

// Folds only A to Z, whatever the locale, and leaves other bytes as they are. The form of
// std::equal that takes both ends also compares lengths, so "Keypad" does not match "Keypad 1",
// while "keypad 1" does.
bool same_name(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The span views a constant table of static storage, so it and the names in it stay valid for the
// whole run.
std::span<const KeyPlace> key_places() { return kKeyPlaces; }

std::span<const PadButton> pad_buttons() { return kPadButtons; }

std::optional<int> key_place_named(std::string_view name) {
    return index_of(kKeyPlaces, [&](const KeyPlace& place) { return same_name(name, place.name); });
}

// Compares the text in exact case: "ArrowLeft" finds the row named "Left", "arrowleft" finds
// nothing.
std::optional<int> key_place_coded(std::string_view code) {
    return index_of(kKeyPlaces, [&](const KeyPlace& place) { return code == place.code; });
}

// Gives a row, not the standard index: "start" is row 7 but button 9, since 6 and 7 are left out.
// The caller reads index from pad_buttons() at that row, as KeyMap does.
std::optional<int> pad_button_named(std::string_view name) {
    return index_of(kPadButtons, [&](const PadButton& button) { return same_name(name, button.name); });
}

}  // namespace zym
