// The key map of the bindings as the page asks it: by the browser's key codes and the
// standard gamepad's button indices.
#include "timeline/bindings.hpp"

#include <gtest/gtest.h>

#include "services/key_codes.hpp"
#include "timeline/key_places.hpp"

namespace zym {
namespace {

TEST(KeyMap, GivesTheGamesKeysByKeyCodeAndPadIndexAsBound) {
    Bindings bound;
    bound.bind_keys(GameKey::fire, {"Space", "F3", "Keypad ,", "Keypad #"});
    bound.bind_keys(GameKey::pause, {"P"});
    bound.bind_keys(GameKey::code, {});
    bound.bind_buttons(GameKey::fire, {"b", "rightshoulder"});
    bound.bind_buttons(GameKey::quit, {"back"});
    const KeyMap defaults{Bindings()}, keys{bound};
    const KeyPress up{key::kUp, 0}, f1{key::kF1, 0}, none{};
    const struct {
        const char* code;
        KeyPress by_default, as_bound;
    } cases[] = {
        {"ArrowUp", up, none},  // fire has other keys now
        {"Numpad8", up, none},
        {"Space", none, up},  // no longer typed
        {"F3", {key::function(3), 0}, up},
        {"NumpadComma", none, up},  // keys named with the file's '#' and ','
        {"NumpadHash", none, up},
        {"NumpadEqual", none, none},
        {"ArrowLeft", {key::kLeft, 0}, {key::kLeft, 0}},
        {"Numpad6", {key::kRight, 0}, {key::kRight, 0}},
        {"F1", f1, none},
        {"Escape", f1, none},
        {"KeyP", none, f1},
        {"F4", {key::kF4, 0}, none},  // left out
        {"F10", {key::kF10, 0}, {key::kF10, 0}},
        {"Numpad2", {key::kDown, 0}, {key::kDown, 0}},
        {"NumpadEnter", {key::kEnter, 13}, {key::kEnter, 13}},
        {"Backspace", {key::kBackspace, 8}, {key::kBackspace, 8}},
        {"F11", none, none},
        {"KeyB", none, none},  // letters come as text
    };
    for (const auto& c : cases) {
        const int place = key_place_coded(c.code).value();
        EXPECT_EQ(defaults.key(place).code, c.by_default.code) << c.code;
        EXPECT_EQ(defaults.key(place).ch, c.by_default.ch) << c.code;
        EXPECT_EQ(keys.key(place).code, c.as_bound.code) << c.code;
        EXPECT_EQ(keys.key(place).ch, c.as_bound.ch) << c.code;
    }

    const struct {
        int index;  // the standard gamepad's
        std::uint8_t by_default, as_bound;
    } buttons[] = {
        {0, key::kUp, 0},  // a
        {1, 0, key::kUp},  // b
        {5, 0, key::kUp},  // right shoulder
        {9, key::kF2, key::kF2},  // start
        {8, key::kF1, key::kF10},  // back: pause by default, quit as bound
        {16, key::kF10, 0},  // guide
        {14, key::kLeft, key::kLeft},
        {15, key::kRight, key::kRight},
        {12, 0, 0},  // d-pad up: no use in the game
        {6, 0, 0},   // a trigger: no button
        {17, 0, 0},
        {-1, 0, 0},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(defaults.button(b.index).code, b.by_default) << b.index;
        EXPECT_EQ(keys.button(b.index).code, b.as_bound) << b.index;
    }
    EXPECT_EQ(keys.key(-1).code, 0);
    EXPECT_EQ(keys.key(static_cast<int>(key_places().size())).code, 0);
}

}  // namespace
}  // namespace zym
