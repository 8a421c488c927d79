#pragma once
// The virtual machine: the timeline on its own, its clock moved only by the game's
// waits; key-downs handed over at their scripted times, picture and state dumps at
// theirs, and the sound rendered from the stamped tone changes as the clock goes. Same
// script, same picture and sound, every run.
#include <cstdint>
#include <functional>
#include <vector>

#include "backends/sim/script.hpp"
#include "timeline/square_wave.hpp"
#include "timeline/timeline.hpp"

namespace zym {

class SimPlatform : public TimelinePlatform {
public:
    // Called at its time for each shot and state event.
    using EventHandler = std::function<void(const ScriptEvent&)>;
    // Receives the rendered sound, in order, as the clock moves on.
    using SoundSink = std::function<void(const std::int16_t* samples, std::size_t count)>;

    // With `end_after_last_event`, the run ends (ProgramExit 0) as soon as the clock
    // would pass the last event; a hold with nothing left to wait for always ends it.
    explicit SimPlatform(std::vector<ScriptEvent> events = {}, bool end_after_last_event = false,
                         SoundSink sound = {});

    void on_event(EventHandler handler) { handler_ = std::move(handler); }
    // Adds a key-down at `time`, which must not lie before any event already added.
    void press(Nanos time, KeyPress key);

    void present() override {}
    // Renders the sound up to the clock: the run's sound is complete once this is called.
    void finish_sound();

protected:
    std::optional<Nanos> pace(Nanos limit, Wait kind, Nanos end) override;
    bool run_due_events() override;
    void tone_changed(ToneChange change) override;

private:
    void render_to(std::int64_t sample);

    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    std::size_t typed_ = 0;  // keys of the next event's typed text handed over
    // When the next event is due: a typed text's next key.
    Nanos next_time() const { return events_[next_].time + static_cast<Nanos>(typed_) * kTypeSpacing; }
    bool end_after_last_event_;
    SoundSink sound_;
    EventHandler handler_;
    SquareWave wave_;
};

// A sound sink that keeps every sample, for tests.
SimPlatform::SoundSink collect_sound(std::vector<std::int16_t>& samples);

}  // namespace zym
