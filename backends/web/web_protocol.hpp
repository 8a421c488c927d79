#pragma once
// What the page and the game's worker agree on, named once: the sound's bursts, how an
// event the page posts is packed into one number, the bits of the game's state that
// the page's controls follow, and how far the page's stick goes before it moves. The page's scripts and the worker's take these from
// constants.js, which app/page_constants_gen writes from here at build time.
#include <cstdint>

namespace zym::web {

// How many samples the page's audio asks for at a time, and how many bursts it keeps
// rendered ahead of the one playing (the game answers from its worker).
inline constexpr int kBurst = 1024;
inline constexpr int kBurstsAhead = 2;

// An event from the page: kind << 24 | source << 16 | code << 8 | byte, each a byte;
// 0 is no event. The source is the thing that holds a key down (a key's place, a touch
// control, a pad's button or stick side), kNoSource for typed text, which holds nothing
// down. What the code is goes by the kind: for a key's place, its index in key_places()
// (timeline/key_places.hpp), the byte being the character it types in the player's
// layout, or 0; for a pad's button, its standard index; for a plain key-down (a touch
// control, the stick, typed text), the PC key-down code, the byte what the key puts into
// the keyboard buffer. The worker makes of a place or a button what the player's
// bindings say, as the window does.
enum EventKind { kNoEvent = 0, kKeyDown = 1, kKeyUp = 2, kFocusLost = 3, kPlaceDown = 4, kButtonDown = 5 };
inline constexpr int kKindShift = 24;
inline constexpr int kSourceShift = 16;
inline constexpr int kCodeShift = 8;
inline constexpr int kNoSource = 0xFF;

struct PageEvent {
    int kind = kNoEvent;
    int source = kNoSource;
    std::uint8_t code = 0;
    char byte = 0;
};

constexpr PageEvent unpack_event(std::uint32_t packed) {
    return {static_cast<int>(packed >> kKindShift), static_cast<int>((packed >> kSourceShift) & 0xFF),
            static_cast<std::uint8_t>(packed >> kCodeShift), static_cast<char>(packed & 0xFF)};
}

// The game's state as zym_game_state tells it: Quit is offered while the game is
// paused, and the phone's keyboard comes up while the code prompt waits for text.
inline constexpr int kStatePaused = 1;
inline constexpr int kStateCodePrompt = 2;

// The left stick (a Gamepad's axes[0], from -1 at the left to 1 at the right) holds the
// game's Left or Right from this far out, as half its travel does in the window.
inline constexpr double kStickHalfWay = 0.5;

}  // namespace zym::web
