// The names the settings take for keys and pad buttons are SDL's: each key place's name is
// the one SDL gives the scancode of its USB usage, and each pad button's the one SDL gives
// the button the standard gamepad has at its index, so that every settings file written
// for SDL's names reads the same.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

#include "timeline/key_places.hpp"

namespace zym {
namespace {

TEST(SdlNames, EveryKeyPlaceIsTheScancodeSdlNamesSo) {
    for (const KeyPlace& place : key_places()) {
        EXPECT_EQ(SDL_GetScancodeFromName(place.name), place.usage) << place.name;
        EXPECT_STREQ(SDL_GetScancodeName(static_cast<SDL_Scancode>(place.usage)), place.name);
    }
}

TEST(SdlNames, EveryPadButtonIsTheButtonSdlNamesSo) {
    // The standard gamepad's buttons by index, as SDL's game controllers have them.
    const std::map<int, SDL_GameControllerButton> standard = {
        {0, SDL_CONTROLLER_BUTTON_A},
        {1, SDL_CONTROLLER_BUTTON_B},
        {2, SDL_CONTROLLER_BUTTON_X},
        {3, SDL_CONTROLLER_BUTTON_Y},
        {4, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
        {5, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {8, SDL_CONTROLLER_BUTTON_BACK},
        {9, SDL_CONTROLLER_BUTTON_START},
        {10, SDL_CONTROLLER_BUTTON_LEFTSTICK},
        {11, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
        {12, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {13, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {14, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {15, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {16, SDL_CONTROLLER_BUTTON_GUIDE},
    };
    EXPECT_EQ(pad_buttons().size(), standard.size());
    for (const PadButton& button : pad_buttons()) {
        ASSERT_TRUE(standard.contains(button.index)) << button.name;
        const SDL_GameControllerButton meant = standard.at(button.index);
        EXPECT_EQ(SDL_GameControllerGetButtonFromString(button.name), meant) << button.name;
        EXPECT_STREQ(SDL_GameControllerGetStringForButton(meant), button.name);
    }
}

}  // namespace
}  // namespace zym
