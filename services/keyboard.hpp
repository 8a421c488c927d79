#pragma once
// The keyboard input routine and the keyboard buffer: a key-down that a trap watches is
// consumed by the trap; any other key leaves its byte in a small buffer, which only the
// code prompt's line input reads.
#include <cstddef>
#include <deque>
#include <optional>

#include "services/platform.hpp"
#include "services/traps.hpp"

namespace zym {

inline constexpr char kEnterByte = 13;
inline constexpr char kBackspaceByte = 8;
inline constexpr char kEscapeByte = 27;

class KeyboardBuffer : public KeySink {
public:
    // Like the PC's, the buffer holds 15 keys; further keys are dropped until it is read.
    static constexpr std::size_t kCapacity = 15;

    explicit KeyboardBuffer(KeyTraps& traps) : traps_(traps) {}

    void key_down(KeyPress key) override;
    bool would_start(std::uint8_t code) const override { return traps_.would_start(code); }
    // The oldest buffered byte, if any.
    std::optional<char> read();

private:
    KeyTraps& traps_;
    std::deque<char> bytes_;
};

}  // namespace zym
