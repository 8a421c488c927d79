/*
 * Works out when held keys repeat. hold records which source presses which code, pressed then sets
 * the first repeat, next names the earliest one due and repeated moves that one on by a period.
 * let_go sets the last time at which a key may still repeat, so repeats due up to the release are
 * still given.
 */
#include "timeline/key_repeat.hpp"

#include <algorithm>
#include <limits>

#include "services/key_codes.hpp"

namespace zym {

namespace {

constexpr Nanos kNever = std::numeric_limits<Nanos>::max();

}  // namespace

bool KeyRepeat::repeats(std::uint8_t code) { return code == key::kUp || code == key::kLeft || code == key::kRight; }

KeyRepeat::Key& KeyRepeat::key(std::uint8_t code) {
    for (Key& k : keys_)
        if (k.code == code) return k;
    keys_.push_back({code, std::nullopt, kNever});
    return keys_.back();
}

bool KeyRepeat::held(std::uint8_t code) const {
    return std::any_of(holders_.begin(), holders_.end(), [&](const auto& h) { return h.second == code; });
}

void KeyRepeat::hold(int source, std::uint8_t code) {
    if (source < 0 || !repeats(code)) return;
    std::erase_if(holders_, [&](const auto& h) { return h.first == source; });
    holders_.emplace_back(source, code);
    // The new press starts the repeat afresh once it is handed over.
    Key& k = key(code);
    k.next.reset();
    k.until = kNever;
}

void KeyRepeat::let_go(int source, Nanos time) {
    const auto holder = std::find_if(holders_.begin(), holders_.end(), [&](const auto& h) { return h.first == source; });
    if (holder == holders_.end()) return;
    const std::uint8_t code = holder->second;
    holders_.erase(holder);
    // Several sources may hold one code: its repeat ends only when the last of them lets go.
    if (!held(code)) key(code).until = time;
}

void KeyRepeat::let_go_all(Nanos time) {
    while (!holders_.empty()) let_go(holders_.front().first, time);
}

void KeyRepeat::pressed(std::uint8_t code, Nanos stamp) {
    if (repeats(code)) key(code).next = stamp + kDelay;
}

std::optional<KeyRepeat::Due> KeyRepeat::next() const {
    std::optional<Due> due;
    for (const Key& k : keys_)
        if (k.next && *k.next <= k.until && (!due || *k.next < due->time)) due = Due{*k.next, k.code};
    return due;
}

void KeyRepeat::repeated() {
    if (const auto due = next()) *key(due->code).next += kPeriod;
}

void KeyRepeat::catch_up(Nanos time) {
    for (Key& k : keys_) {
        // Repeats missed before the given time shrink to one at that time: one due at 100 moves to
        // 500 when time is 500. A key let go at 300 then has its next repeat past its end and
        // gives none.
        if (k.next && *k.next < time) k.next = time;
        if (k.until != kNever) k.until = std::min(k.until, time);
    }
}

}  // namespace zym
