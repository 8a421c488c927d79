#pragma once
// The game's own auto-repeat of held Left, Right and Up, on the timeline: a press handed
// over at stamp t repeats at t + kDelay + k x kPeriod for as long as something holds the
// key, whatever the desktop's own repeat is set to, so the cannon keeps the same pace on
// every machine and in every recording. A key can be held from several places at once
// (the arrow block, the keypad, a pad's d-pad and stick): it repeats until the last lets go.
#include <cstdint>
#include <optional>
#include <vector>

#include "services/platform.hpp"

namespace zym {

class KeyRepeat {
public:
    static constexpr Nanos kDelay = 250'000'000;
    static constexpr Nanos kPeriod = 50'000'000;  // 20 a second

    // Left, Right and Up repeat; nothing else does.
    static bool repeats(std::uint8_t code);

    // `source` (a number naming what was pressed) holds `code` from now on; a negative
    // source holds nothing (a key that only went down, such as typed text).
    void hold(int source, std::uint8_t code);
    // `source` lets go at logical time `time`: once nothing holds its key, no repeat of it
    // comes after `time`.
    void let_go(int source, Nanos time);
    void let_go_all(Nanos time);
    // A press of `code` was handed over at `stamp`: its repeats count from there.
    void pressed(std::uint8_t code, Nanos stamp);

    struct Due {
        Nanos time;
        std::uint8_t code;
    };
    // The earliest repeat to come; nullopt when none will.
    std::optional<Due> next() const;
    // The repeat next() told of was handed over: the key's next one is a period later.
    void repeated();
    // The timeline skipped ahead to `time` (a stall): repeats behind it come from there,
    // and a key let go beyond it was let go there.
    void catch_up(Nanos time);

private:
    struct Key {
        std::uint8_t code;
        std::optional<Nanos> next;  // the next repeat, once the press is handed over
        Nanos until;                // no repeat after this; kNever while held
    };
    Key& key(std::uint8_t code);
    bool held(std::uint8_t code) const;

    std::vector<std::pair<int, std::uint8_t>> holders_;  // source, code
    std::vector<Key> keys_;
};

}  // namespace zym
