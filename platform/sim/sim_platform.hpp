#pragma once
// The virtual machine: a clock that moves only when the game waits (busy-wait counts,
// ticker periods, holds), key-downs delivered at their scripted times, the ticker and
// the sound computed from that clock. Same script, same picture and sound, every run.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/sim/script.hpp"
#include "platform/synth.hpp"
#include "services/platform.hpp"

namespace zym {

class SimPlatform : public Platform {
public:
    // Called at its time for each shot and state event.
    using EventHandler = std::function<void(const ScriptEvent&)>;

    // With `end_after_last_event`, the run ends (ProgramExit 0) as soon as the clock
    // would pass the last event; a hold with nothing left to wait for always ends it.
    explicit SimPlatform(std::vector<ScriptEvent> events = {}, bool end_after_last_event = false,
                         bool record_sound = false);

    void on_event(EventHandler handler) { handler_ = std::move(handler); }
    // Adds a key-down at `time`, which must not lie before any event already added.
    void press(Nanos time, KeyPress key);

    Nanos now() override { return clock_; }
    void sleep_until(Nanos deadline) override;
    void wait_for_key() override;
    void wait_for_tick() override;
    void present() override {}
    void start_ticker() override { synth_.start_ticker(); }
    void stop_ticker() override { synth_.stop_ticker(); }
    void set_tone(unsigned hz) override { synth_.set_tone(hz); }

    const std::vector<std::int16_t>& sound() const { return sound_; }

private:
    // Moves the clock to `time`, running the events due on the way; stops early, with
    // the clock at its time, after delivering a key-down.
    void advance_to(Nanos time);
    void render_until(Nanos time);

    Synth synth_{ticks_};
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    bool end_after_last_event_;
    bool record_sound_;
    EventHandler handler_;
    Nanos clock_ = 0;
    std::int64_t rendered_ = 0;
    std::vector<std::int16_t> sound_;
};

}  // namespace zym
