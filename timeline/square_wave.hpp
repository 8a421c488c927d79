#pragma once
// The tone generator: a square wave at the PC timer's divided pitch, rendered at 48 kHz
// from stamped tone changes. Each change takes effect in its own sample, so every tone
// lasts exactly its ticks in samples; the phase runs on across changes, so notes do not
// click. The phase is a function of the sample number and the changes alone, so moving
// the render position (a device tied to the timeline again) keeps every later sample
// what it would have been.
#include <cstdint>
#include <deque>

#include "timeline/timeline.hpp"

namespace zym {

class SquareWave {
public:
    static constexpr std::int16_t kAmplitude = 6000;

    // `volume` in percent scales the amplitude: at 100 the samples are the simulator's.
    explicit SquareWave(int volume = 100) : amplitude_(static_cast<std::int16_t>(kAmplitude * volume / 100)) {}

    // Changes must come in stamp order; one stamped behind the render position takes
    // effect at once, the phase as if it had come in time.
    void change(ToneChange change) { pending_.push_back(change); }
    // Forgets the changes stamped in `sample` or later that have not taken effect.
    void retract(std::int64_t sample);
    // Renders the next `count` samples (to `out` unless it is null).
    void render(std::int16_t* out, std::int64_t count);

    std::int64_t position() const { return position_; }
    // Moves the render position without rendering (the window re-anchors its device).
    void set_position(std::int64_t sample) { position_ = sample; }
    // The samples from the render position on that the tone cannot change in, as far as
    // the changes given tell; and whether it sounds in them.
    std::int64_t run_left() const;
    bool sounding() const;

private:
    std::int16_t amplitude_;
    void take_due_changes();
    std::uint32_t phase_at(std::int64_t sample) const {
        return phase_since_ + static_cast<std::uint32_t>(step_ * static_cast<std::uint64_t>(sample - since_));
    }

    std::deque<ToneChange> pending_;
    std::int64_t position_ = 0;
    std::int64_t since_ = 0;         // the sample the tone sounding began in
    std::uint32_t phase_since_ = 0;  // the phase there; one wave cycle is 2^32
    std::uint32_t step_ = 0;         // 0: silent
};

}  // namespace zym
