#pragma once
// The tone generator: a square wave at the PC timer's divided pitch, rendered at 48 kHz
// from stamped tone changes. Each change takes effect in its own sample, so every tone
// lasts exactly its ticks in samples; the phase runs on across changes, so notes do not
// click.
#include <cstdint>
#include <deque>

#include "platform/timeline.hpp"

namespace zym {

class SquareWave {
public:
    static constexpr std::int16_t kAmplitude = 6000;

    // `volume` in percent scales the amplitude: at 100 the samples are the simulator's.
    explicit SquareWave(int volume = 100) : amplitude_(static_cast<std::int16_t>(kAmplitude * volume / 100)) {}

    // Changes must come in stamp order; one stamped behind the render position takes
    // effect at once.
    void change(ToneChange change) { pending_.push_back(change); }
    // Renders the next `count` samples (to `out` unless it is null).
    void render(std::int16_t* out, std::int64_t count);

    std::int64_t position() const { return position_; }
    // Moves the render position without rendering (the window re-anchors its device).
    void set_position(std::int64_t sample) { position_ = sample; }
    bool idle() const { return pending_.empty() && step_ == 0; }

private:
    std::int16_t amplitude_;
    std::deque<ToneChange> pending_;
    std::int64_t position_ = 0;
    std::uint32_t phase_ = 0;  // one wave cycle is 2^32
    std::uint32_t step_ = 0;   // 0: silent
};

}  // namespace zym
