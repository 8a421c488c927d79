/*
 * Turns SDL's controller events into key changes, each tagged with a source number so that a
 * release can be matched to its press. handle opens a pad when it is plugged in, and takes button
 * and stick events only from pads it has opened. Each pad remembers which side its stick is on, so
 * a stream of axis events gives a change only when the side changes.
 */
#include "backends/sdl/gamepads.hpp"

#include <algorithm>

namespace zym {

namespace {

constexpr Sint16 kHalfTravel = 16384;
// Part numbers within a pad: the buttons first, then kStickPart for stick left and kStickPart + 1
// for right. Pad 2's button 3 has source 0x10000 + 2 * 64 + 3, well above any scancode.
constexpr int kStickPart = SDL_CONTROLLER_BUTTON_MAX;  // the stick's sources follow the buttons'

}  // namespace

Gamepads::Gamepads(const SdlKeyMap& keys) : keys_(keys) {
    // Without a controller subsystem the keyboard still plays.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Gamepads::~Gamepads() {
    for (const Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
    // Only a start that succeeded is undone, and after the controllers are closed.
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The pointer is into pads_ and holds only until a pad is added or erased.
Gamepads::Pad* Gamepads::find(SDL_JoystickID id) {
    const auto pad = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
    return pad == pads_.end() ? nullptr : &*pad;
}

std::vector<Gamepads::Change> Gamepads::handle(const SDL_Event& event) {
    std::vector<Change> changes;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, good only for opening; the other controller events
            // carry the instance id that pads are kept under.
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                if (find(id)) SDL_GameControllerClose(controller);  // told twice of one pad
                else pads_.push_back({id, controller});
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (Pad* pad = find(event.cdevice.which)) {
                // Releases every source the pad could have, held or not, as no record of held
                // buttons is kept; the key is left empty because a release goes by its source.
                for (int part = 0; part <= kStickPart + 1; ++part) changes.push_back({{}, source(pad->id, part), false});
                SDL_GameControllerClose(pad->controller);
                pads_.erase(pads_.begin() + (pad - pads_.data()));
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const KeyPress key = keys_[static_cast<SDL_GameControllerButton>(event.cbutton.button)];
            if (key.code != 0 && find(event.cbutton.which))
                changes.push_back({key, source(event.cbutton.which, event.cbutton.button),
                                   event.type == SDL_CONTROLLERBUTTONDOWN});
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = find(event.caxis.which);
            if (!pad || event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) break;
            // Half travel itself counts: -16384 is left and 16384 right, while 16383 is still the
            // middle.
            const int side = event.caxis.value <= -kHalfTravel ? -1 : event.caxis.value >= kHalfTravel ? 1 : 0;
            if (side == pad->stick) break;
            const auto stick_source = [&](int s) { return source(pad->id, kStickPart + (s > 0 ? 1 : 0)); };
            // A stick thrown from left to right in one event lets go of left before pressing
            // right.
            if (pad->stick != 0) changes.push_back({{}, stick_source(pad->stick), false});
            if (side != 0) changes.push_back({game_key_press(side < 0 ? GameKey::left : GameKey::right), stick_source(side), true});
            pad->stick = side;
            break;
        }
        default: break;
    }
    return changes;
}

}  // namespace zym
