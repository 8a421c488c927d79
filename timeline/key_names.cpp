#include "timeline/key_names.hpp"

#include <cctype>
#include <cstdlib>

#include "services/keyboard.hpp"

namespace zym {

namespace {

struct Named {
    const char* name;
    KeyPress key;
};
constexpr Named kNamed[] = {
    {"Up", {0x48, 0}},           {"Down", {0x50, 0}},          {"Left", {0x4B, 0}},
    {"Right", {0x4D, 0}},        {"Enter", {0x1C, kEnterByte}}, {"Backspace", {0x0E, kBackspaceByte}},
    {"Escape", {0x01, kEscapeByte}}, {"Space", {0x39, ' '}},
};
constexpr std::uint8_t kF1 = 0x3B;

}  // namespace

bool key_named(const std::string& name, KeyPress& key) {
    key = {};
    if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0]))) {
        key.ch = name[0];
        return true;
    }
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        const int n = std::atoi(name.c_str() + 1);
        if (n < 1 || n > 10 || name != "F" + std::to_string(n)) return false;
        key.code = static_cast<std::uint8_t>(kF1 + n - 1);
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
    if (key.code >= kF1 && key.code < kF1 + 10) return "F" + std::to_string(key.code - kF1 + 1);
    for (const Named& named : kNamed)
        if (key.code != 0 ? key.code == named.key.code : key.ch == named.key.ch) return named.name;
    return std::string(1, key.ch);
}

}  // namespace zym
