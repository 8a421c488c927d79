/*
 * Steps tone and ticker together, one sample at a time. Each sample adds the timer's clock to an
 * accumulator, and a tick runs whenever that reaches the threshold; the tick may call set_tone or
 * stop_ticker, which act on the sample being made.
 */
#include "platform/synth.hpp"

namespace zym {

namespace {
constexpr std::int64_t kTickThreshold = Synth::kSampleRate * Synth::kTickDivisor;
}

void Synth::set_tone(unsigned hz) {
    if (hz == 0) {
        phase_step_ = 0;
        return;
    }
    const std::int64_t divisor = kTimerClock / hz;
    if (divisor == 0) {
        phase_step_ = 0;
        return;
    }
    // Frequency kTimerClock / divisor, as a fraction of the sample rate, in 2^32 units.
    phase_step_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(kTimerClock) << 32) /
                                             (static_cast<std::uint64_t>(divisor) * kSampleRate));
}

std::int64_t Synth::samples_to_next_tick() const {
    // A pending start counts as a full period, 83 samples, because render will clear the
    // accumulator.
    if (start_pending_.load(std::memory_order_acquire))
        return (kTickThreshold + kTimerClock - 1) / kTimerClock;
    if (!running_) return 0;
    return (kTickThreshold - accumulator_ + kTimerClock - 1) / kTimerClock;
}

int Synth::render(std::int16_t* out, int count) {
    int ticks_run = 0;
    for (int i = 0; i < count; ++i) {
        // The plain load spares most samples the costlier exchange, which takes the request
        // exactly once.
        if (start_pending_.load(std::memory_order_relaxed) &&
            start_pending_.exchange(false, std::memory_order_acq_rel)) {
            running_ = true;
            accumulator_ = 0;
        }
        if (running_) {
            accumulator_ += kTimerClock;
            if (accumulator_ >= kTickThreshold) {
                // The remainder is kept, so rounding never adds up: the first tick comes in sample
                // 83, the second 82 samples later.
                accumulator_ -= kTickThreshold;
                ++ticks_run;
                if (ticks_) ticks_->tick();
            }
        }
        std::int16_t sample = 0;
        // The phase stands still in silence and goes on from there with the next tone.
        if (running_ && phase_step_ != 0) {
            sample = phase_ < 0x80000000u ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
            phase_ += phase_step_;
        }
        if (out) out[i] = sample;
    }
    return ticks_run;
}

}  // namespace zym
