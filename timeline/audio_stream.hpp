#pragma once
// The sound as a device plays it: stamped tone changes in from the game's thread, 48 kHz
// samples out on the device's, tied to the timeline only when told to anchor and
// otherwise counted, never re-timed. Nothing here waits or locks. This stream is the one
// place where two of the program's threads meet: the game, its ticks and its keys all run
// on the game's thread, and the window's audio callback reaches nothing of the game but
// the ring, and back only how far the stream is behind the real clock (what it reads
// besides the ring is set only while no callback runs).
#include <array>
#include <atomic>
#include <cstdint>

#include "timeline/square_wave.hpp"
#include "timeline/timeline.hpp"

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
    // simulator's level. It lives while the device closes and opens again: the wave's
    // phase runs on as the timeline's does.
    AudioStream(Nanos (*clock)(), int burst, int volume = 100);

    // Game thread, each message with `horizon`, a sample no change still to come is
    // stamped before. A tone change; nothing but the horizon; changes stamped in `sample`
    // or later forgotten (they were told ahead and will not be made), the horizon back
    // where it is; the stream's count tied to the timeline again.
    void tone(ToneChange change, std::int64_t horizon) { send({Message::Kind::tone, change, 0, horizon}); }
    void known(std::int64_t horizon) { send({Message::Kind::known, {}, 0, horizon}); }
    void retract(std::int64_t sample, std::int64_t horizon) {
        send({Message::Kind::retract, {sample, 0}, 0, horizon});
    }
    void anchor(Nanos timeline_start, std::int64_t horizon) {
        send({Message::Kind::anchor, {}, timeline_start, horizon});
    }
    // Audio thread: the next `count` samples. Every note is played whole and in order,
    // and no gap between two is shorter than the game's: ahead of the real clock, or at
    // the end of what the game has told, the count waits in silence; behind it, it takes
    // out of a gap only the silence it added there (its waits, a device closed), and is
    // otherwise left behind rather than cut a gap. A note a stopped process broke off on a
    // device that played on is played on from where it broke off.
    void render(std::int16_t* out, int count);
    // The timeline's sample that the next one rendered stands for.
    std::int64_t position() const { return wave_.position(); }
    // A device opened (again) may take another burst: the lead follows it. Only while no
    // callback runs.
    void set_burst(int burst);
    // A device that plays what it renders only after a queue (the page's, bursts rendered
    // ahead) says how many samples the queue holds: a change is played that much later.
    void set_queued(int samples) { queued_ = samples; }
    // How long after the moment it is stamped for a change has surely been played: later
    // by what the stream is behind the real clock, as no gap is shortened to catch up.
    Nanos delay() const { return time_of_samples(lead_ + burst_ + queued_ + behind_.load(std::memory_order_relaxed)); }

private:
    struct Message {
        enum class Kind { tone, known, retract, anchor } kind = Kind::tone;
        ToneChange change;         // tone; retract: from its sample
        Nanos timeline_start = 0;  // anchor: the real time of logical time 0
        std::int64_t horizon = 0;
    };
    void send(const Message& message);

    Nanos (*clock_)();
    int burst_;
    std::int64_t lead_;
    int queued_ = 0;
    SpscRing<Message, 4096> ring_;
    SquareWave wave_;
    std::int64_t horizon_ = 0;
    std::int64_t slip_ = 0;  // samples the count is behind the real clock by (ahead: negative)
    std::int64_t added_ = 0;  // silence waited in the gap now playing, not taken out again
    bool started_ = false;
    std::atomic<std::int64_t> behind_{0};  // the slip no silence added can take back, for the game's thread
    bool opened_ = false;  // the device has opened (again) since the last anchor
};

}  // namespace zym
