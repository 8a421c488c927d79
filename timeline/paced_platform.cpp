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
        std::optional<Nanos> due;
        if (!waiting_.empty() && waiting_.front().time <= limit) due = waiting_.front().time;
        // A repeat falls due once real time has reached it, never ahead of it.
        const auto repeat = repeat_.next();
        const bool repeat_ahead = repeat && repeat->time <= limit;
        if (repeat_ahead && real - start >= repeat->time) due = std::min(due.value_or(repeat->time), repeat->time);
        if (due) return std::max(*due, now());
        if (limit != kForever && real - start >= limit) {
            if (real - start - limit <= kStall) return std::nullopt;
            // A stall (a stopped process, a suspended machine, a dragged window): the game
            // goes on from `limit` rather than racing through the time it missed. All the
            // input that came meanwhile, taken in now, happened at `limit`: its keys are
            // handed over there, in this wait, and a key let go meanwhile was let go there.
            wait_events(real, kind);
            start_ = real_now() - limit;
            for (Stamped& key : waiting_) key.time = std::min(key.time, limit);
            repeat_.catch_up(limit);
            anchor_sound();
            continue;
        }
        Nanos wake = limit == kForever ? kForever : start + limit;
        if (repeat_ahead) wake = std::min(wake, start + repeat->time);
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
        if (kind != Wait::music && (end == kForever || start + end >= refresh) && picture_changed()) {
            // The picture stands at the display's next refresh: it is put now, to be shown
            // there, unless one is put for that refresh already (a picture put is never
            // replaced unseen); then it is put at that refresh if it stands until the next.
            if (refresh > shown_for_) {
                shown_for_ = refresh;
                show();
                continue;
            }
            if (end == kForever || start + end >= next_refresh(refresh)) wake = std::min(wake, refresh);
        }
        const bool hold = kind == Wait::hold && limit == kForever;
        if (!quiet_ && (hold || (quiet_after_ != kForever && !ticker_running()))) {
            // Nothing sounds and nothing will until the hold ends, or until the ticker
            // starts again after a while: an open device would still wake the machine
            // every buffer.
            const Nanos played = start + time_of_samples(last_change().sample + 1) + (stream_ ? stream_->delay() : 0);
            const Nanos quiet_at = hold ? played : played + quiet_after_;
            if (real >= quiet_at) {
                quiet_ = true;
                set_sound_quiet(true);
                continue;
            }
            wake = std::min(wake, quiet_at);
        }
        wait_events(wake, kind);
    }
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
