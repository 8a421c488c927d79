/*
 * Plays a time-ordered list of events against the virtual clock. Pacing offers the next event's
 * time as the place to stop, and the due events are then handed over as keys, passed to the
 * handler, or end the run by throwing ProgramExit. Sound is rendered only up to each tone change,
 * so the stretch after the last one needs finish_sound.
 */
#include "backends/sim/sim_platform.hpp"

#include <array>
#include <stdexcept>

#include "services/errors.hpp"

namespace zym {

SimPlatform::SimPlatform(std::vector<ScriptEvent> events, bool end_after_last_event, SoundSink sound)
    : events_(std::move(events)), end_after_last_event_(end_after_last_event), sound_(std::move(sound)) {}

SimPlatform::SoundSink collect_sound(std::vector<std::int16_t>& samples) {
    // The sink holds a reference, so `samples` must outlive it.
    return [&samples](const std::int16_t* data, std::size_t count) { samples.insert(samples.end(), data, data + count); };
}

void SimPlatform::press(Nanos time, KeyPress key) {
    // A typed text counts until its last key: after "abc" at 0, a key at 15 ms is refused and one
    // at 20 ms accepted.
    if (!events_.empty() && time < events_.back().last_time()) throw std::logic_error("keys must be added in time order");
    ScriptEvent event;
    event.time = time;
    event.key = key;
    events_.push_back(event);
}

std::optional<Nanos> SimPlatform::pace(Nanos limit, Wait kind, Nanos) {
    if (next_ < events_.size()) {
        // An overdue event is due now, so the clock is never sent back.
        if (next_time() <= limit) return std::max(next_time(), now());
        return std::nullopt;
    }
    // Nothing is left to happen: a hold would last for ever, and a run that ends after
    // its last event ends here.
    if (kind == Wait::hold || (end_after_last_event_ && limit > now())) throw ProgramExit{0};
    return std::nullopt;
}

bool SimPlatform::run_due_events() {
    bool handed_over = false;
    while (next_ < events_.size() && next_time() <= now()) {
        const ScriptEvent& event = events_[next_];
        // Saved before the step below, which resets typed_ on the last key: "ab" gives index 0,
        // then 1 on a later pass, 10 ms on.
        const std::size_t typed = typed_;
        // A typed text stays the next event until its last key.
        if (event.kind != ScriptEvent::Kind::type || ++typed_ == event.typed.size()) {
            typed_ = 0;
            ++next_;
        }
        switch (event.kind) {
            case ScriptEvent::Kind::key:
                hand_over(event.key);
                handed_over = true;
                break;
            case ScriptEvent::Kind::type:
                hand_over({0, event.typed[typed]});
                handed_over = true;
                break;
            case ScriptEvent::Kind::shot:
            case ScriptEvent::Kind::state:
            case ScriptEvent::Kind::score_file:
                if (handler_) handler_(event);
                break;
            case ScriptEvent::Kind::end: throw ProgramExit{0};
        }
    }
    // Shots, states and score files alone leave this false.
    return handed_over;
}

void SimPlatform::render_to(std::int64_t sample) {
    if (!sound_) {
        wave_.render(nullptr, sample - wave_.position());
        return;
    }
    std::array<std::int16_t, 4096> buffer;
    while (wave_.position() < sample) {
        // 10000 samples go out as 4096, 4096 and 1808.
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(buffer.size(), sample - wave_.position()));
        wave_.render(buffer.data(), static_cast<std::int64_t>(count));
        sound_(buffer.data(), count);
    }
}

void SimPlatform::tone_changed(ToneChange change) {
    // The samples before the change must still get the old tone.
    render_to(change.sample);
    wave_.change(change);
}

void SimPlatform::finish_sound() { render_to(samples_at(now())); }

}  // namespace zym
