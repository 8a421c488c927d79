#pragma once
// Gamepads through SDL's game controller interface, plugged in and out at any time, as
// keys: the buttons as bound (by default left and right on the d-pad move the cannon, A
// fires, Start is F2, Back is F1 and the guide button F10), and past half the left
// stick's travel left and right.
#include <SDL.h>

#include <vector>

#include "backends/sdl/bindings.hpp"

namespace zym {

class Gamepads {
public:
    // A key going down or up; `source` tells one pad's button or stick side from another.
    struct Change {
        KeyPress key;
        int source;
        bool down;
    };

    explicit Gamepads(const SdlKeyMap& keys);
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // The key changes that a controller event makes (opening and closing pads as they come
    // and go; a pad unplugged lets go of what it held).
    std::vector<Change> handle(const SDL_Event& event);

private:
    struct Pad {
        SDL_JoystickID id;
        SDL_GameController* controller;
        int stick = 0;  // -1 left, 0 within half its travel, 1 right
    };
    Pad* find(SDL_JoystickID id);
    static int source(SDL_JoystickID id, int part) { return 0x10000 + id * 64 + part; }

    SdlKeyMap keys_;
    bool started_ = false;
    std::vector<Pad> pads_;
};

}  // namespace zym
