#pragma once
// The page's gamepads: a pad in the standard layout, by the browser's numbers of its
// buttons, mapped as the window maps a game controller by default: A fires, the d-pad
// moves, Start is F2, Back is F1, the guide button F10; the left stick moves past half
// way. The page's scripts take it from constants.js, written from here at build time.
#include <array>
#include <cstdint>

#include "services/key_codes.hpp"

namespace zym::web {

// Buttons of the standard layout (a Gamepad's buttons[n]).
namespace pad {
inline constexpr int kA = 0;  // the lowest face button
inline constexpr int kBack = 8;
inline constexpr int kStart = 9;
inline constexpr int kLeft = 14;  // of the d-pad
inline constexpr int kRight = 15;
inline constexpr int kGuide = 16;
}  // namespace pad

struct PadButton {
    int button;
    std::uint8_t key;  // its PC key-down code
};

inline constexpr std::array<PadButton, 6> kPadButtons{{
    {pad::kA, key::kUp},
    {pad::kLeft, key::kLeft},
    {pad::kRight, key::kRight},
    {pad::kStart, key::kF2},
    {pad::kBack, key::kF1},
    {pad::kGuide, key::kF10},
}};

// The left stick (axes[0], from -1 at the left to 1 at the right) holds Left or Right
// from this far out.
inline constexpr double kStickHalfWay = 0.5;

}  // namespace zym::web
