#include "services/traps.hpp"

#include <algorithm>

namespace zym {

int KeyTraps::trap_for_code(std::uint8_t code) {
    if (code >= key::kF1 && code <= key::kF10) return trap::kF1 + (code - key::kF1);
    switch (code) {
        case key::kUp: return trap::kUp;
        case key::kLeft: return trap::kLeft;
        case key::kRight: return trap::kRight;
        case key::kDown: return trap::kDown;
        default: return 0;
    }
}

void KeyTraps::reset() {
    traps_.fill(Trap{});
    arrived_.fill(false);
    queue_head_ = queue_size_ = 0;
    attention_ = false;
}

void KeyTraps::queue_if_ready(int n, bool signal) {
    Trap& trap = traps_[n];
    if (trap.pending && trap.state == State::enabled && trap.handler && !trap.queued) {
        trap.queued = true;
        queue_[(queue_head_ + queue_size_) % trap::kCount] = n;
        ++queue_size_;
        if (signal) attention_ = true;
    }
}

void KeyTraps::enable_trap(int n) {
    traps_.at(n).state = State::enabled;
    queue_if_ready(n);
}

void KeyTraps::bind_trap(int n, Handler handler) {
    traps_.at(n).handler = std::move(handler);
    queue_if_ready(n);
}

bool KeyTraps::key_down(std::uint8_t code) {
    const int n = trap_for_code(code);
    if (n == 0 || traps_[n].state == State::disabled) return false;
    arrived_[n] = true;
    attention_ = true;
    return true;
}

bool KeyTraps::would_start(std::uint8_t code) const {
    const int n = trap_for_code(code);
    return n != 0 && traps_[n].state == State::enabled && !traps_[n].pending && !arrived_[n];
}

void KeyTraps::collect(bool signal) {
    for (int n = 1; n <= trap::kCount; ++n) {
        if (!arrived_[n]) continue;
        // Only a watched key arrives, and a trap is watched from its first enable_trap on.
        arrived_[n] = false;
        traps_[n].pending = true;
        queue_if_ready(n, signal);
    }
}

void KeyTraps::dispatch() {
    // Cleared first: a key that arrives in the handler below sets it again.
    attention_ = false;
    collect(false);
    if (queue_size_ == 0) return;
    const int n = queue_[queue_head_];
    queue_head_ = (queue_head_ + 1) % trap::kCount;
    --queue_size_;
    if (queue_size_ > 0) attention_ = true;
    Trap& trap = traps_[n];
    trap.queued = false;
    trap.pending = false;
    trap.state = State::suspended;
    // A handler that leaves by a jump never comes back here: its trap stays suspended
    // until the next enable_trap.
    Handler handler = trap.handler;
    handler();
    if (trap.state == State::suspended) trap.state = State::enabled;
    queue_if_ready(n);
}

void KeyTraps::busy_wait(long count, int* counter) {
    // A counted loop, "for counter = 1 to count": its counter may be a game variable that
    // a handler changes, and the wait then goes on from the counter's new value.
    int local = 0;
    int& i = counter ? *counter : local;
    i = 1;
    if (count <= 0) return;
    platform_.present();
    // The check point for counter value v stands at anchor + (v - 1) counts.
    Nanos anchor = platform_.now();
    while (i <= count) {
        const int value = i;
        const Nanos before = platform_.now();
        check_point();
        if (i != value)
            anchor = platform_.now() - (static_cast<Nanos>(i) - 1) * kCountDuration;
        else
            anchor += platform_.now() - before;  // time spent in handlers is not counted
        ++i;
        if (i <= count && !attention_) {
            // Sleep through the counts; a key that arrives wakes us, and its handler runs
            // at the first check point at or after its arrival.
            platform_.sleep_until(anchor + count * kCountDuration);
            const Nanos elapsed = platform_.now() - anchor;
            const long due = static_cast<long>((elapsed + kCountDuration - 1) / kCountDuration) + 1;
            i = static_cast<int>(std::clamp<long>(due, i, count + 1));
        }
    }
    const Nanos end = anchor + count * kCountDuration;
    while (platform_.now() < end) platform_.sleep_until(end);
}

void KeyTraps::hold() {
    if (!attention_) platform_.wait_for_key();
}

}  // namespace zym
