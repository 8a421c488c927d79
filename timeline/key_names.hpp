#pragma once
// The names of keys in the runner's scripts: F1..F10, Up, Down, Left, Right, Enter,
// Backspace, Escape, Space, or one printable character.
#include <string>

#include "services/platform.hpp"

namespace zym {

// The key-down of a key name; false for an unknown name.
bool key_named(const std::string& name, KeyPress& key);
// The name of a key-down, such that key_named gives a key the game takes the same way.
std::string key_name(KeyPress key);

}  // namespace zym
