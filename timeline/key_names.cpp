/*
 * Converts key names to key-downs and back. Single characters and function keys go by rule, the
 * other keys through one table that both directions search.
 */
#include "timeline/key_names.hpp"

#include <cctype>
#include <cstdlib>

#include "services/key_codes.hpp"
#include "services/keyboard.hpp"

namespace zym {

namespace {

struct Named {
    const char* name;
    KeyPress key;
};
constexpr Named kNamed[] = {
    {"Up", {key::kUp, 0}},
    {"Down", {key::kDown, 0}},
    {"Left", {key::kLeft, 0}},
    {"Right", {key::kRight, 0}},
    {"Enter", {key::kEnter, kEnterByte}},
    {"Backspace", {key::kBackspace, kBackspaceByte}},
    {"Escape", {key::kEscape, kEscapeByte}},
    {"Space", {key::kSpace, ' '}},
};

}  // namespace

bool key_named(const std::string& name, KeyPress& key) {
    key = {};
    if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0]))) {
        key.ch = name[0];
        return true;
    }
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        const int n = std::atoi(name.c_str() + 1);
        // Writing the number back refuses what atoi lets through: "F01" and "F1x" both read as 1,
        // but neither equals "F1".
        if (n < 1 || n > 10 || name != "F" + std::to_string(n)) return false;
        key.code = key::function(n);
        return true;
    }
    for (const Named& named : kNamed)
        if (name == named.name) {
            key = named.key;
            return true;
        }
    return false;
}

std::string key_name(KeyPress key) {
    if (key.code >= key::kF1 && key.code <= key::kF10) return "F" + std::to_string(key.code - key::kF1 + 1);
    // A key-down with a code is matched by the code alone, one without by its character. So a
    // plain ' ' is named Space, which key_named gives back with kSpace as its code.
    for (const Named& named : kNamed)
        if (key.code != 0 ? key.code == named.key.code : key.ch == named.key.ch) return named.name;
    return std::string(1, key.ch);
}

}  // namespace zym
