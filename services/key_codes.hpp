#pragma once
// The keys the game knows, named once: the PC's key-down codes that the keyboard input
// routine is given, and the numbers of the key traps that answer to some of them. The
// back ends turn their own keys into these codes; the game binds its handlers by the
// trap numbers.
#include <cstdint>

namespace zym {

namespace key {
inline constexpr std::uint8_t kEscape = 0x01;
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kSpace = 0x39;
inline constexpr std::uint8_t kF1 = 0x3B;  // F1..F10 follow each other
inline constexpr std::uint8_t kF2 = kF1 + 1;
inline constexpr std::uint8_t kF4 = kF1 + 3;
inline constexpr std::uint8_t kF10 = kF1 + 9;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kDown = 0x50;

// The code of function key `n`, 1 to 10.
constexpr std::uint8_t function(int n) { return static_cast<std::uint8_t>(kF1 + n - 1); }
}  // namespace key

namespace trap {
// Traps 1 to 10 answer to F1 to F10.
inline constexpr int kF1 = 1;
inline constexpr int kF2 = 2;
inline constexpr int kF4 = 4;
inline constexpr int kF10 = 10;
inline constexpr int kUp = 11;
inline constexpr int kLeft = 12;
inline constexpr int kRight = 13;
inline constexpr int kDown = 14;
inline constexpr int kCount = 14;
}  // namespace trap

}  // namespace zym
