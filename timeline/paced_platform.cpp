#include "timeline/paced_platform.hpp"

#include <algorithm>

namespace zym {

Nanos PacedPlatform::timeline_start() {
    if (!start_) start_ = real_now() - now();
    return *start_;
}

void PacedPlatform::present() {}

Nanos PacedPlatform::logical(Nanos when) { return std::max(earliest_key_time(), when - timeline_start()); }

void PacedPlatform::arrived(KeyPress key, Nanos when, int source) {
    Nanos time = logical(when);
    if (!waiting_.empty()) time = std::max(time, waiting_.back().time);
    waiting_.push_back({time, key});
    repeat_.hold(source, key.code);
}

void PacedPlatform::released(int source, Nanos when) { repeat_.let_go(source, logical(when)); }

void PacedPlatform::released_all(Nanos when) { repeat_.let_go_all(logical(when)); }

void PacedPlatform::ticker_started() {
    wake_sound();
    anchor_sound();
}

void PacedPlatform::sound_started(Nanos (*clock)(), int burst, int volume) {
    if (!stream_) {
        stream_ = std::make_unique<AudioStream>(clock, burst, volume);
        // A note sounding now is heard from here on.
        if (last_change().hz != 0) stream_->tone(last_change(), horizon());
        tell_ahead();
    }
    stream_->set_burst(burst);
    anchor_sound();
}

void PacedPlatform::anchor_sound() {
    if (stream_) stream_->anchor(timeline_start(), horizon());
}

void PacedPlatform::tell_ahead() {
    if (!stream_) return;
    const SoundAhead ahead = sound_ahead();
    std::size_t same = 0;
    while (same < told_.size() && same < ahead.changes.size() && told_[same] == ahead.changes[same]) ++same;
    if (same < told_.size()) {
        // The music is not what it was (its player went): what was told from there is not.
        stream_->retract(told_[same].sample, horizon());
        told_.resize(same);
    }
    if (same < ahead.changes.size()) {
        for (std::size_t i = same; i < ahead.changes.size(); ++i) {
            stream_->tone(ahead.changes[i], ahead.horizon);
            told_.push_back(ahead.changes[i]);
        }
    } else if (ticker_running() && ahead.horizon > told_horizon_) {
        stream_->known(ahead.horizon);  // a rest that goes on: silence known to last
    }
    told_horizon_ = ahead.horizon;
}

void PacedPlatform::tone_changed(ToneChange change) {
    if (!told_.empty() && told_.front() == change) {
        told_.pop_front();  // the stream has it already
        return;
    }
    if (stream_ && !told_.empty()) stream_->retract(told_.front().sample, horizon());
    told_.clear();
    if (stream_) stream_->tone(change, horizon());
}

void PacedPlatform::wake_sound() {
    if (!quiet_) return;
    quiet_ = false;
    set_sound_quiet(false);
}

std::optional<Nanos> PacedPlatform::pace(Nanos limit, Wait kind, Nanos end) {
    tell_ahead();
    for (;;) {
        const Nanos real = real_now();
        const Nanos start = timeline_start();
        if (const std::optional<Nanos> due = input_due(limit, real - start)) return std::max(*due, now());
        if (limit != kForever && real - start >= limit) {
            // Late by less than a stall: the wait ends at once, until the game has caught up.
            if (real - start - limit <= kStall) return std::nullopt;
            recover_from_stall(limit, kind, real);
            continue;
        }
        Nanos wake = wake_time(limit, start);
        const Nanos refresh = next_refresh(real);
        // A wait that ends on its own before the display's next refresh, with nothing to
        // hand over before, need not be slept: nothing drawn for it could be seen. The
        // timeline goes on ahead of the real clock, by less than a refresh, and sleeps in
        // the wait that stands at that refresh. Input that has come meanwhile is handed
        // over in this wait all the same.
        if (run_ahead_ && limit != kForever && wake == start + limit && wake < refresh) {
            if (!take_input()) return std::nullopt;
            continue;
        }
        // Nothing is shown in a music wait, where the march has just erased the formation.
        if (kind != Wait::music && show_picture(refresh, start, end, wake)) continue;
        if (quiet_sound(kind == Wait::hold && limit == kForever, real, start, wake)) continue;
        wait_events(wake, kind);
    }
}

std::optional<Nanos> PacedPlatform::input_due(Nanos limit, Nanos reached) const {
    std::optional<Nanos> due;
    if (!waiting_.empty() && waiting_.front().time <= limit) due = waiting_.front().time;
    // A repeat falls due once real time has reached it, never ahead of it.
    const auto repeat = repeat_.next();
    if (repeat && repeat->time <= limit && reached >= repeat->time)
        due = std::min(due.value_or(repeat->time), repeat->time);
    return due;
}

void PacedPlatform::recover_from_stall(Nanos limit, Wait kind, Nanos real) {
    // A stall (a stopped process, a suspended machine, a dragged window): the game goes
    // on from `limit` rather than racing through the time it missed. All the input that
    // came meanwhile, taken in now, happened at `limit`: its keys are handed over there,
    // in this wait, and a key let go meanwhile was let go there.
    wait_events(real, kind);
    start_ = real_now() - limit;
    for (Stamped& key : waiting_) key.time = std::min(key.time, limit);
    repeat_.catch_up(limit);
    anchor_sound();
}

Nanos PacedPlatform::wake_time(Nanos limit, Nanos start) const {
    Nanos wake = limit == kForever ? kForever : start + limit;
    const auto repeat = repeat_.next();
    if (repeat && repeat->time <= limit) wake = std::min(wake, start + repeat->time);
    return wake;
}

bool PacedPlatform::show_picture(Nanos refresh, Nanos start, Nanos end, Nanos& wake) {
    const auto stands_at = [&](Nanos real) { return end == kForever || start + end >= real; };
    if (!stands_at(refresh) || !picture_changed()) return false;
    // The picture stands at the display's next refresh: it is put now, to be shown there,
    // unless one is put for that refresh already (a picture put is never replaced
    // unseen); then it is put at that refresh if it stands until the next.
    if (refresh > shown_for_) {
        shown_for_ = refresh;
        show();
        return true;
    }
    if (stands_at(next_refresh(refresh))) wake = std::min(wake, refresh);
    return false;
}

bool PacedPlatform::quiet_sound(bool hold, Nanos real, Nanos start, Nanos& wake) {
    // Nothing sounds and nothing will until the hold ends, or until the ticker starts
    // again after a while: an open device would still wake the machine every buffer.
    if (quiet_ || !(hold || (quiet_after_ != kForever && !ticker_running()))) return false;
    const Nanos played = start + time_of_samples(last_change().sample + 1) + (stream_ ? stream_->delay() : 0);
    // A silence waits its while in case a note comes soon after the last; before the first
    // there is none to wait out.
    const bool sounded = last_change().sample >= 0;
    const Nanos quiet_at = hold || !sounded ? played : played + quiet_after_;
    if (real < quiet_at) {
        wake = std::min(wake, quiet_at);
        return false;
    }
    quiet_ = true;
    set_sound_quiet(true);
    return true;
}

bool PacedPlatform::run_due_events() {
    // Keys and repeats due by now, in the order of their times.
    bool handed_over = false;
    for (;;) {
        const auto repeat = repeat_.next();
        const bool key_due = !waiting_.empty() && waiting_.front().time <= now();
        const bool repeat_due = repeat && repeat->time <= now();
        if (key_due && (!repeat_due || waiting_.front().time <= repeat->time)) {
            const KeyPress key = waiting_.front().key;
            waiting_.pop_front();
            repeat_.pressed(key.code, now());
            hand_over(key);
        } else if (repeat_due) {
            repeat_.repeated();
            hand_over({repeat->code, 0});
        } else {
            return handed_over;
        }
        handed_over = true;
    }
}

}  // namespace zym
