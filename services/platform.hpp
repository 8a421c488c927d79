#pragma once
// What the services need from the machine they run on. The one timeline implements it
// (timeline/timeline.hpp), and three back ends run on that: an SDL2 window with real
// sound, the page's worker in a browser, and a virtual machine for tests and scripted
// runs. The best score's file is kept through the other seam, system/file_system.hpp.
#include <cstdint>
#include <vector>

namespace zym {

using Nanos = std::int64_t;

// A key-down as the keyboard reports it: the PC key-down code that key traps answer
// to (0 when the key has none), and the byte it puts into the keyboard buffer when no
// trap consumes it (0 when it puts none).
struct KeyPress {
    std::uint8_t code = 0;
    char ch = 0;
};

// Receives key-downs from the keyboard input routine.
class KeySink {
public:
    virtual ~KeySink() = default;
    virtual void key_down(KeyPress key) = 0;
    // Whether a key-down of `code` now would start its trap's handler at the next check
    // point (not wait behind the handler running, nor go to the keyboard buffer): how a
    // back end knows that a key it makes itself does what a pressed one would.
    virtual bool would_start(std::uint8_t /*code*/) const { return false; }
};

// Receives the music ticker's periodic callback.
class TickSink {
public:
    virtual ~TickSink() = default;
    virtual void tick() = 0;
    // How many ticks from now the first one comes that may do more than count down:
    // the platform need not look at the ticks before it.
    virtual int ticks_to_change() const { return 1; }
    // The music queued: the tones it will set, in order, each in the tick `ticks` from
    // now, and the tick from now in which it runs out, where what comes is not known yet.
    struct QueuedTone {
        int ticks;
        unsigned hz;
    };
    struct QueuedMusic {
        std::vector<QueuedTone> tones;
        int end = 1;
    };
    virtual QueuedMusic queued_music() const { return {}; }
};

class Raster;

class Platform {
public:
    virtual ~Platform() = default;

    // Where key-downs and ticks go, and the picture to show; null pointers disconnect.
    // The services connect themselves while they live.
    virtual void connect(KeySink* keys, TickSink* ticks, Raster* picture) {
        keys_ = keys;
        ticks_ = ticks;
        picture_ = picture;
    }

    // Time on the platform's clock.
    virtual Nanos now() = 0;
    // Sleep until `deadline`, returning earlier as soon as a key-down has been delivered.
    virtual void sleep_until(Nanos deadline) = 0;
    // Hold the game until some key-down has been delivered.
    virtual void wait_for_key() = 0;
    // Block until the ticker has run `n` more ticks, or a key-down has been delivered.
    virtual void wait_for_ticks(int n) = 0;
    // A busy-wait begins: the picture as it stands now is to be seen.
    virtual void present() = 0;

    // Tick source: start it (the first tick comes one period later) and stop it.
    virtual void start_ticker() = 0;
    virtual void stop_ticker() = 0;
    // Tone generator: sound a square wave of `hz`, or nothing when `hz` is 0.
    virtual void set_tone(unsigned hz) = 0;

protected:
    KeySink* keys_ = nullptr;
    TickSink* ticks_ = nullptr;
    Raster* picture_ = nullptr;
};

}  // namespace zym
