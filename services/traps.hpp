#pragma once
// Key traps, check points and busy-waits. A key-down only marks its key as arrived;
// the trap's handler runs at the next check point, on the game's own thread, nested in
// whatever the game was doing.
#include <array>
#include <cstdint>
#include <functional>

#include "services/key_codes.hpp"
#include "services/platform.hpp"

namespace zym {

// One busy-wait count: 15000 counts make the first march step of a wave about a quarter
// of a second; every wait in the game keeps its proportion to this.
inline constexpr Nanos kCountDuration = 16'000;

class KeyTraps {
public:
    using Handler = std::function<void()>;
    enum class State { disabled, enabled, suspended };

    explicit KeyTraps(Platform& platform) : platform_(platform) {}

    // Every trap disabled, nothing pending, no handlers, the queue empty.
    void reset();
    void enable_trap(int n);
    void bind_trap(int n, Handler handler);

    void check_point() {
        if (attention_) [[unlikely]]
            dispatch();
    }
    // `count` iterations, each a check point and one count of time, counting in
    // `counter` when one is given.
    void busy_wait(long count, int* counter = nullptr);
    // Records arrived keys as pending and queues them, starting no handler.
    void collect_keys() { collect(true); }
    // Holds the game until a key arrives, unless one is already waiting to be handled.
    void hold();

    // The keyboard input routine: marks a watched key as arrived. False when no enabled
    // or suspended trap watches the code, so the key goes on to the keyboard buffer.
    bool key_down(std::uint8_t code);
    // Whether a key-down of `code` now would start its trap's handler: the trap enabled,
    // its key not arrived already.
    bool would_start(std::uint8_t code) const;

    // The trap that a key-down code belongs to, or 0.
    static int trap_for_code(std::uint8_t code);

    State state(int n) const { return traps_.at(n).state; }
    bool pending(int n) const { return traps_.at(n).pending; }
    bool queued(int n) const { return traps_.at(n).queued; }

private:
    struct Trap {
        State state = State::disabled;
        bool pending = false;
        bool queued = false;
        Handler handler;
    };
    void dispatch();
    // `signal`: make the next check point look at the queue (not needed inside dispatch,
    // which decides that itself once it has taken a trap from the queue).
    void collect(bool signal);
    void queue_if_ready(int n, bool signal = true);

    Platform& platform_;
    std::array<Trap, trap::kCount + 1> traps_{};
    // Keys that arrived since the last check point, made pending when it collects them.
    std::array<bool, trap::kCount + 1> arrived_{};
    // Set when a key has arrived or the dispatch queue holds a trap: the only thing an
    // empty check point looks at.
    bool attention_ = false;
    std::array<int, trap::kCount> queue_{};
    int queue_head_ = 0;
    int queue_size_ = 0;
};

}  // namespace zym
