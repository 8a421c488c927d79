#pragma once
// The tone generator and tick source, computed sample by sample at 48 kHz: the ticker
// runs sample-exactly (1193180 / 2048 Hz, never drifting), and the square wave keeps its
// phase when the pitch changes. Both back ends drive the same code: the window from its
// audio callback, the virtual machine from its clock.
#include <atomic>
#include <cstdint>

#include "services/platform.hpp"

namespace zym {

class Synth {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr std::int64_t kTimerClock = 1193180;  // the PC timer's input clock
    static constexpr std::int64_t kTickDivisor = 2048;
    static constexpr std::int16_t kAmplitude = 6000;

    explicit Synth(TickSink*& ticks) : ticks_(ticks) {}

    // Any thread: the first tick comes one ticker period after the next sample begins.
    void start_ticker() { start_pending_.store(true, std::memory_order_release); }
    // From a tick only.
    void stop_ticker() { running_ = false; }
    // From a tick only. The wave sounds at the timer's divided pitch, as a PC speaker does.
    void set_tone(unsigned hz);

    // Renders `count` samples (to `out` unless it is null), running the ticks that fall
    // in them. Returns how many ticks ran.
    int render(std::int16_t* out, int count);
    // Samples until the next tick, if the ticker runs; 0 when it is stopped.
    std::int64_t samples_to_next_tick() const;

private:
    TickSink*& ticks_;
    std::atomic<bool> start_pending_{false};
    bool running_ = false;
    std::int64_t accumulator_ = 0;  // in timer cycles x 48000
    std::uint32_t phase_ = 0;       // one wave cycle is 2^32
    std::uint32_t phase_step_ = 0;  // 0: silent
};

}  // namespace zym
