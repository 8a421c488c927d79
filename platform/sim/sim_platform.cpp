/*
 * Turns each of the game's waits into a target time for advance_to, which walks the time-ordered
 * events up to it. Before an event runs, render_until brings the synth, and so the ticks, up to
 * that moment. The clock and the rendered sample count therefore move together, and the run ends
 * by throwing ProgramExit.
 */
#include "platform/sim/sim_platform.hpp"

#include <stdexcept>

#include "services/errors.hpp"

namespace zym {

namespace {

constexpr Nanos kSecond = 1'000'000'000;

// The number of samples rendered once the clock reaches `time`: floor(time x rate).
std::int64_t samples_at(Nanos time) {
    // Whole seconds are taken apart so that time x rate cannot overflow on long runs: 1.5 s gives
    // 48000 + 24000 = 72000.
    return (time / kSecond) * Synth::kSampleRate + (time % kSecond) * Synth::kSampleRate / kSecond;
}

// The earliest time at which `samples` samples have been rendered.
Nanos time_of_samples(std::int64_t samples) {
    const std::int64_t whole = samples / Synth::kSampleRate, part = samples % Synth::kSampleRate;
    // Rounded up, so that samples_at of the result reaches `samples`: one sample gives 20834 ns,
    // as 20833 ns would still count 0.
    return whole * kSecond + (part * kSecond + Synth::kSampleRate - 1) / Synth::kSampleRate;
}

}  // namespace

SimPlatform::SimPlatform(std::vector<ScriptEvent> events, bool end_after_last_event, bool record_sound)
    : events_(std::move(events)), end_after_last_event_(end_after_last_event), record_sound_(record_sound) {}

void SimPlatform::press(Nanos time, KeyPress key) {
    if (!events_.empty() && time < events_.back().time) throw std::logic_error("keys must be added in time order");
    ScriptEvent event;
    event.time = time;
    event.key = key;
    events_.push_back(event);
}

void SimPlatform::render_until(Nanos time) {
    const std::int64_t target = samples_at(time);
    // Two times within the same sample render nothing.
    if (target <= rendered_) return;
    const auto count = static_cast<int>(target - rendered_);
    if (record_sound_) {
        const std::size_t start = sound_.size();
        sound_.resize(start + count);
        synth_.render(sound_.data() + start, count);
    } else {
        synth_.render(nullptr, count);
    }
    rendered_ = target;
}

void SimPlatform::advance_to(Nanos time) {
    bool delivered_key = false;
    // The larger of the two times also lets events already due run when the target lies in the
    // past.
    while (next_ < events_.size() && events_[next_].time <= std::max(time, clock_)) {
        const ScriptEvent& event = events_[next_];
        // Keys stamped with the same time are delivered together; a later event waits for the next
        // call.
        if (delivered_key && event.time > clock_) return;
        if (event.time > clock_) {
            render_until(event.time);
            clock_ = event.time;
        }
        // Moved on before the event runs, so one that throws is not run again.
        ++next_;
        switch (event.kind) {
            case ScriptEvent::Kind::key:
                if (keys_) keys_->key_down(event.key);
                delivered_key = true;
                break;
            case ScriptEvent::Kind::shot:
            case ScriptEvent::Kind::state:
                if (handler_) handler_(event);
                break;
            case ScriptEvent::Kind::end: throw ProgramExit{0};
        }
    }
    if (delivered_key) return;
    if (end_after_last_event_ && next_ == events_.size() && time > clock_) {
        if (!events_.empty() && events_.back().time > clock_) render_until(clock_ = events_.back().time);
        throw ProgramExit{0};
    }
    if (time > clock_) {
        render_until(time);
        clock_ = time;
    }
}

void SimPlatform::sleep_until(Nanos deadline) { advance_to(deadline); }

void SimPlatform::wait_for_key() {
    if (next_ == events_.size()) throw ProgramExit{0};
    advance_to(events_[next_].time);
}

void SimPlatform::wait_for_tick() {
    const std::int64_t samples = synth_.samples_to_next_tick();
    // Zero means no tick will come, so the clock would have no time to move to.
    if (samples == 0) throw std::logic_error("waiting for a tick while the ticker is stopped");
    advance_to(time_of_samples(rendered_ + samples));
}

}  // namespace zym
