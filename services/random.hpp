#pragma once
// The program's one random generator: a 24-bit linear congruential generator that starts
// at the same state in every run and is never reseeded.
#include <cstdint>

namespace zym {

class Random {
public:
    // A uniform number 0 <= r < 1, exact in single precision.
    float next() {
        state_ = (state_ * 16598013u + 12820163u) & 0xFFFFFFu;
        return static_cast<float>(state_) / 16777216.0f;
    }
    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = 327680;
};

}  // namespace zym
