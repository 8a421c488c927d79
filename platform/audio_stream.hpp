#pragma once
// The sound as a device plays it: stamped tone changes in from the game's thread, 48 kHz
// samples out on the device's, tied to the timeline only when told to anchor and
// otherwise counted, never re-timed. Nothing here waits or locks.
#include <array>
#include <atomic>
#include <cstdint>

#include "platform/square_wave.hpp"
#include "platform/timeline.hpp"

namespace zym {

// A single-producer, single-consumer queue that never blocks either side: the game
// hands the audio callback what it needs through it.
template <typename T, std::size_t N>
class SpscRing {
public:
    bool push(const T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == N) return false;
        items_[tail % N] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool pop(T& item) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        item = items_[head % N];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, N> items_{};
    std::atomic<std::size_t> head_{0}, tail_{0};
};

class AudioStream {
public:
    // `clock`: the real clock the timeline is paced by; `burst`: the samples the device
    // asks for at a time. The stream plays three bursts, and at least 32 ms, behind the
    // timeline, so changes are always stamped ahead of it. `volume`: percent of the
    // simulator's level.
    AudioStream(Nanos (*clock)(), int burst, int volume = 100);

    // Game thread: a tone change; the stream's count tied to the timeline again.
    void tone(ToneChange change) { send({Message::Kind::tone, change, 0}); }
    void anchor(Nanos timeline_start) { send({Message::Kind::anchor, {}, timeline_start}); }
    // Audio thread: the next `count` samples.
    void render(std::int16_t* out, int count);
    std::int64_t position() const { return wave_.position(); }
    // How long after the moment it is stamped for a change has surely been played.
    Nanos delay() const { return time_of_samples(lead_ + burst_); }

private:
    struct Message {
        enum class Kind { tone, anchor } kind = Kind::tone;
        ToneChange change;         // tone
        Nanos timeline_start = 0;  // anchor: the real time of logical time 0
    };
    void send(const Message& message);

    Nanos (*clock_)();
    int burst_;
    std::int64_t lead_;
    SpscRing<Message, 4096> ring_;
    SquareWave wave_;
};

}  // namespace zym
