#include "timeline/timeline.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "timeline/key_names.hpp"

namespace zym {

std::int64_t samples_at(Nanos time) {
    return (time / kSecond) * kSampleRate + (time % kSecond) * kSampleRate / kSecond;
}

Nanos time_of_samples(std::int64_t samples) {
    const std::int64_t whole = samples / kSampleRate, part = samples % kSampleRate;
    return whole * kSecond + (part * kSecond + kSampleRate - 1) / kSampleRate;
}

std::string script_time(Nanos time) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(time / 1'000'000),
                  static_cast<long long>(time % 1'000'000));
    return text;
}

std::int64_t TimelinePlatform::tick_sample(std::int64_t first, std::int64_t k) {
    // Tick k ends the sample in which k ticker periods (2048 timer cycles each) have passed.
    constexpr std::int64_t period = kSampleRate * kTickDivisor;
    return first + (k * period + kTimerClock - 1) / kTimerClock - 1;
}

TimelinePlatform::~TimelinePlatform() {
    if (record_) *record_ << script_time(clock_) << " end\n" << std::flush;
}

void TimelinePlatform::start_ticker() {
    if (!running_) ticker_started();
    running_ = true;
    first_sample_ = samples_at(clock_);
    ticks_run_ = 0;
}

void TimelinePlatform::stop_ticker() {
    running_ = false;
    change_tone(0);  // nothing sounds while the ticker stands
}

void TimelinePlatform::set_tone(unsigned hz) { change_tone(hz); }

void TimelinePlatform::change_tone(unsigned hz) {
    if (hz == hz_) return;
    hz_ = hz;
    last_change_ = tick_in_progress_ ? *tick_in_progress_ : samples_at(clock_);
    tone_changed({last_change_, hz});
}

TimelinePlatform::SoundAhead TimelinePlatform::sound_ahead() const {
    // The tone changes only in ticks; with the ticker standing, from the moment it starts.
    if (!running_) return {{}, samples_at(clock_)};
    const TickSink::QueuedMusic music = ticks_ ? ticks_->queued_music() : TickSink::QueuedMusic{};
    SoundAhead ahead{{}, tick_sample(first_sample_, ticks_run_ + music.end)};
    unsigned hz = hz_;
    for (const TickSink::QueuedTone& tone : music.tones) {
        if (tone.hz == hz) continue;  // a tone that goes on is no change
        hz = tone.hz;
        ahead.changes.push_back({tick_sample(first_sample_, ticks_run_ + tone.ticks), hz});
    }
    return ahead;
}

void TimelinePlatform::advance(Nanos time) {
    while (running_ && tick_seen(ticks_run_ + 1) <= time) {
        ++ticks_run_;
        tick_in_progress_ = tick_sample(first_sample_, ticks_run_);
        if (ticks_) ticks_->tick();
        tick_in_progress_.reset();
    }
    clock_ = std::max(clock_, time);
}

void TimelinePlatform::wait(Wait kind, Nanos end) {
    wait_began_ = clock_;
    while (kind == Wait::hold || clock_ < end) {
        // Between tone changes the ticks only count down: no reason to look at them singly.
        Nanos limit = end;
        if (running_) {
            const int ahead = ticks_ ? std::max(1, ticks_->ticks_to_change()) : 1;
            limit = std::min(limit, tick_seen(ticks_run_ + ahead));
        }
        const std::optional<Nanos> due = pace(limit, kind, end);
        advance(due ? *due : limit);
        if (due && run_due_events()) return;
    }
}

void TimelinePlatform::wait_for_ticks(int n) {
    if (!running_) throw std::logic_error("waiting for ticks while the ticker is stopped");
    wait(Wait::music, tick_seen(ticks_run_ + std::max(1, n)));
}

void TimelinePlatform::hand_over(KeyPress key) {
    // Flushed line by line: a recording cut by a crash still replays to its last key.
    if (record_) *record_ << script_time(clock_) << " key " << key_name(key) << '\n' << std::flush;
    if (keys_) keys_->key_down(key);
}

}  // namespace zym
