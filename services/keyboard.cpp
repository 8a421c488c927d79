/*
 * Offers a key-down that has a code to the traps first, and queues the byte of a key they leave.
 */
#include "services/keyboard.hpp"

namespace zym {

void KeyboardBuffer::key_down(KeyPress key) {
    if (key.code != 0 && traps_.key_down(key.code)) return;
    if (key.ch == 0) return;
    if (bytes_.size() < kCapacity) bytes_.push_back(key.ch);
}

std::optional<char> KeyboardBuffer::read() {
    if (bytes_.empty()) return std::nullopt;
    const char c = bytes_.front();
    bytes_.pop_front();
    return c;
}

}  // namespace zym
