/*
 * Turns queued tone changes into square-wave samples, one run at a time. render applies the
 * changes that are due, fills up to the next one and repeats, while run_left and sounding read the
 * same queue without altering it. The queue must stay in stamp order, since the loops stop at the
 * first change that fails their test.
 */
#include "timeline/square_wave.hpp"

#include <algorithm>
#include <limits>

namespace zym {

namespace {

// The timer divides its clock by a whole number: the pitch heard is the divided one.
std::uint32_t step_of(unsigned hz) {
    if (hz == 0) return 0;
    // 440 Hz gives divisor 2711, heard as about 440.13 Hz; a pitch above the clock gives 0, hence
    // silence.
    const std::int64_t divisor = TimelinePlatform::kTimerClock / hz;
    if (divisor == 0) return 0;
    // Frequency kTimerClock / divisor, as a fraction of the sample rate, in 2^32 units.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(TimelinePlatform::kTimerClock) << 32) /
                                      (static_cast<std::uint64_t>(divisor) * kSampleRate));
}

}  // namespace

void SquareWave::take_due_changes() {
    while (!pending_.empty() && pending_.front().sample <= position_) {
        const ToneChange change = pending_.front();
        pending_.pop_front();
        // Must precede the two assignments below: phase_at still needs the old tone's start and
        // step.
        phase_since_ = phase_at(change.sample);
        since_ = change.sample;
        step_ = step_of(change.hz);
    }
}

void SquareWave::retract(std::int64_t sample) {
    while (!pending_.empty() && pending_.back().sample >= sample) pending_.pop_back();
}

std::int64_t SquareWave::run_left() const {
    for (const ToneChange& change : pending_)
        if (change.sample > position_) return change.sample - position_;
    return std::numeric_limits<std::int64_t>::max();
}

bool SquareWave::sounding() const {
    // Due changes may still be queued, so the last of them overrides step_.
    std::uint32_t step = step_;
    for (const ToneChange& change : pending_) {
        if (change.sample > position_) break;
        step = step_of(change.hz);
    }
    return step != 0;
}

void SquareWave::render(std::int16_t* out, std::int64_t count) {
    const std::int64_t end = position_ + count;
    while (position_ < end) {
        take_due_changes();
        // With due changes taken, the front lies past position_, so the run is never empty.
        const std::int64_t run_end = pending_.empty() ? end : std::min(end, pending_.front().sample);
        if (step_ == 0) {
            if (out) out = std::fill_n(out, run_end - position_, std::int16_t{0});
        } else if (out) {
            for (std::uint32_t phase = phase_at(position_); position_ < run_end; ++position_) {
                *out++ = phase < 0x80000000u ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
                phase += step_;
            }
        }
        // Silent runs and null output have not advanced position_ yet.
        position_ = run_end;
    }
}

}  // namespace zym
