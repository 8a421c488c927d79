#include "platform/square_wave.hpp"

#include <algorithm>

namespace zym {

namespace {

// The timer divides its clock by a whole number: the pitch heard is the divided one.
std::uint32_t step_of(unsigned hz) {
    if (hz == 0) return 0;
    // 440 Hz gives a divisor of 2711, heard as about 440.13 Hz; a pitch above the timer's clock
    // gives 0 and is silent.
    const std::int64_t divisor = TimelinePlatform::kTimerClock / hz;
    if (divisor == 0) return 0;
    // Frequency kTimerClock / divisor, as a fraction of the sample rate, in 2^32 units.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(TimelinePlatform::kTimerClock) << 32) /
                                      (static_cast<std::uint64_t>(divisor) * kSampleRate));
}

}  // namespace

void SquareWave::render(std::int16_t* out, std::int64_t count) {
    const std::int64_t end = position_ + count;
    while (position_ < end) {
        while (!pending_.empty() && pending_.front().sample <= position_) {
            step_ = step_of(pending_.front().hz);
            pending_.pop_front();
        }
        const std::int64_t run_end = pending_.empty() ? end : std::min(end, pending_.front().sample);
        if (step_ == 0) {
            if (out) out = std::fill_n(out, run_end - position_, std::int16_t{0});
        } else if (!out) {
            phase_ += static_cast<std::uint32_t>(step_ * static_cast<std::uint64_t>(run_end - position_));
        } else {
            for (std::int64_t i = position_; i < run_end; ++i) {
                const std::int16_t sample = phase_ < 0x80000000u ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
                phase_ += step_;
                *out++ = sample;
            }
        }
        position_ = run_end;
    }
}

}  // namespace zym
