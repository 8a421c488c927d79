#include "platform/paced_platform.hpp"

#include <algorithm>

namespace zym {

Nanos PacedPlatform::timeline_start() {
    if (!start_) start_ = real_now() - now();
    return *start_;
}

void PacedPlatform::show_now() {
    show();
    last_show_ = real_now();
}

void PacedPlatform::present() {
    if (picture_changed() && real_now() >= last_show_ + refresh_) show_now();
}

void PacedPlatform::arrived(KeyPress key, Nanos when) {
    Nanos time = std::max(now(), when - timeline_start());
    if (!waiting_.empty()) time = std::max(time, waiting_.back().time);
    waiting_.push_back({time, key});
}

void PacedPlatform::ticker_started(std::int64_t) {
    wake_sound();
    anchor_sound();
}

void PacedPlatform::wake_sound() {
    if (!quiet_) return;
    quiet_ = false;
    set_sound_quiet(false);
}

std::optional<Nanos> PacedPlatform::pace(Nanos limit, Wait kind, Nanos end) {
    for (;;) {
        if (!waiting_.empty() && waiting_.front().time <= limit) {
            wake_sound();
            return std::max(waiting_.front().time, now());
        }
        const Nanos real = real_now();
        const Nanos start = timeline_start();
        if (limit != kForever && real - start >= limit) {
            const Nanos late = real - start - limit;
            if (late > kStall) {
                // A stall (a suspended machine, a dragged window): the game goes on from
                // here rather than racing through the time it missed.
                *start_ += late;
                for (Stamped& key : waiting_) key.time = std::min(key.time, limit);
                anchor_sound();
            }
            return std::nullopt;
        }
        Nanos wake = limit == kForever ? kForever : start + limit;
        if (kind != Wait::music && picture_changed()) {
            const Nanos slot = last_show_ + refresh_;
            // A busy-wait shorter than a refresh still shows its picture: the point
            // table's short steps must each be seen.
            const bool ends_first = kind == Wait::busy && end != kForever && start + end < slot;
            if (real >= slot || ends_first) {
                show_now();
                continue;
            }
            wake = std::min(wake, slot);
        }
        if (kind == Wait::hold && limit == kForever && !quiet_) {
            // Nothing sounds and nothing will until the hold ends: an open device would
            // still wake the machine every buffer.
            const Nanos played = start + time_of_samples(last_change_sample() + 1) + sound_lead();
            if (real >= played) {
                quiet_ = true;
                set_sound_quiet(true);
                continue;
            }
            wake = std::min(wake, played);
        }
        wait_events(wake, kind);
    }
}

bool PacedPlatform::run_due_events() {
    bool handed_over = false;
    while (!waiting_.empty() && waiting_.front().time <= now()) {
        const KeyPress key = waiting_.front().key;
        waiting_.pop_front();
        hand_over(key);
        handed_over = true;
    }
    return handed_over;
}

}  // namespace zym
