// The keys' places and pad buttons the player can bind, found by name (in any case, as
// SDL finds them) and by the browser's key code, each only once.
#include "timeline/key_places.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace zym {
namespace {

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(KeyPlaces, EachNameAndCodeFindsItsOwnPlaceOnce) {
    std::set<std::string> names, codes;
    std::set<int> usages;
    const auto places = key_places();
    for (int i = 0; i < static_cast<int>(places.size()); ++i) {
        const KeyPlace& place = places[i];
        EXPECT_TRUE(names.insert(upper(place.name)).second) << place.name;
        EXPECT_TRUE(codes.insert(place.code).second) << place.code;
        EXPECT_TRUE(usages.insert(place.usage).second) << place.name;
        EXPECT_EQ(key_place_named(place.name), i) << place.name;
        EXPECT_EQ(key_place_named(upper(place.name)), i) << place.name;  // SDL's names in any case
        EXPECT_EQ(key_place_coded(place.code), i) << place.code;
    }
    EXPECT_EQ(key_place_named("keypad 4"), key_place_coded("Numpad4"));
    EXPECT_EQ(key_place_coded("arrowleft"), std::nullopt);  // the browser's codes exactly
    for (const char* unknown : {"", "Kaypad 4", "Left ", "Enter", "F13", "Menu"})
        EXPECT_EQ(key_place_named(unknown), std::nullopt) << unknown;

    std::set<int> indices;
    const auto buttons = pad_buttons();
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        EXPECT_TRUE(indices.insert(buttons[i].index).second) << buttons[i].name;
        EXPECT_EQ(pad_button_named(upper(buttons[i].name)), i) << buttons[i].name;
    }
    EXPECT_EQ(pad_button_named("z"), std::nullopt);
}

}  // namespace
}  // namespace zym
