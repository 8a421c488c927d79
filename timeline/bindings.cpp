/*
 * Turns lists of key and button names into two tables that give a key-down by index. Bindings
 * starts from the defaults, and bind_keys and bind_buttons rewrite its lists; KeyMap resolves the
 * names once, as it is built, and keeps only the resulting key-downs. A change to a Bindings
 * therefore shows only in a KeyMap built from it afterwards.
 */
#include "timeline/bindings.hpp"

#include <algorithm>

#include "services/key_codes.hpp"
#include "services/keyboard.hpp"
#include "timeline/key_places.hpp"

namespace zym {

namespace {

using Lists = std::array<std::vector<std::string>, kGameKeys>;

void bind_alone(Lists& lists, GameKey key, const std::vector<std::string>& names) {
    for (auto& list : lists)
        std::erase_if(list, [&](const std::string& name) {
            // Names are compared exactly, case included, so they must be spelt as the tables spell
            // them.
            return std::find(names.begin(), names.end(), name) != names.end();
        });
    lists[static_cast<int>(key)] = names;
}

// As many as the highest standard index the pad buttons have.
int pad_indices() {
    int last = 0;
    for (const PadButton& button : pad_buttons()) last = std::max(last, button.index);
    // The indices skip 6 and 7, so the 15 buttons need 17 slots: guide's 16, and one more for
    // index 0.
    return last + 1;
}

}  // namespace

KeyPress game_key_press(GameKey key) {
    // Indexed by GameKey, so its order must stay that of the enum.
    constexpr std::uint8_t kCodes[kGameKeys] = {key::kLeft, key::kRight, key::kUp, key::kF2,
                                                key::kF1,   key::kF10,   key::kF4};
    return {kCodes[static_cast<int>(key)], 0};
}

Bindings::Bindings() {
    keys = {{
        {"Left", "Keypad 4"},
        {"Right", "Keypad 6"},
        {"Up", "Keypad 8"},
        {"F2"},
        {"F1", "Escape"},
        {"F10"},
        {"F4"},
    }};
    buttons = {{{"dpleft"}, {"dpright"}, {"a"}, {"start"}, {"back"}, {"guide"}, {}}};
}

void Bindings::bind_keys(GameKey key, const std::vector<std::string>& names) { bind_alone(keys, key, names); }

void Bindings::bind_buttons(GameKey key, const std::vector<std::string>& names) { bind_alone(buttons, key, names); }

KeyMap::KeyMap(const Bindings& bindings) : keys_(key_places().size()), buttons_(pad_indices()) {
    const auto place = [&](const std::string& name, KeyPress press) {
        if (const std::optional<int> found = key_place_named(name)) keys_[*found] = press;
    };

    for (int n = 1; n <= 10; ++n) place("F" + std::to_string(n), {key::function(n), 0});
    for (const char* name : {"Down", "Keypad 2"}) place(name, {key::kDown, 0});
    for (const char* name : {"Return", "Keypad Enter"}) place(name, {key::kEnter, kEnterByte});
    place("Backspace", {key::kBackspace, kBackspaceByte});
    // Blanks what the loop above gave F1, F2, F4 and F10, so that one left out of the bindings
    // gives nothing. The bindings are written last, so a player's F3 or Down overrides the key's
    // own meaning.
    for (const auto& list : Bindings().keys)
        for (const std::string& name : list) place(name, {});
    for (int key = 0; key < kGameKeys; ++key) {
        const KeyPress press = game_key_press(static_cast<GameKey>(key));
        for (const std::string& name : bindings.keys[key]) place(name, press);
        for (const std::string& name : bindings.buttons[key]) {
            if (const std::optional<int> found = pad_button_named(name)) buttons_[pad_buttons()[*found].index] = press;
        }
    }
}

KeyPress KeyMap::key(int place) const {
    return place >= 0 && place < static_cast<int>(keys_.size()) ? keys_[place] : KeyPress{};
}

KeyPress KeyMap::button(int index) const {
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[index] : KeyPress{};
}

}  // namespace zym
