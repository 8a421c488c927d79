#pragma once
// The game's one timeline, the same on every back end: a logical clock that moves only
// while the game waits (busy-wait counts, the ticks of a music wait, holds), the ticker
// on that clock's 48 kHz sample grid, every tone change stamped with the sample it
// starts in, and one rule for handing keys over. The simulator runs it on its own; the
// window and the browser pace it by the real clock. Same keys at the same logical
// times, same game, check point for check point.
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "services/platform.hpp"

namespace zym {

inline constexpr int kSampleRate = 48000;
inline constexpr Nanos kSecond = 1'000'000'000;

// The samples that have ended by `time`: floor(time x 48000 / 10^9).
std::int64_t samples_at(Nanos time);
// The first moment at which `samples` samples have ended: ceil(samples x 10^9 / 48000).
Nanos time_of_samples(std::int64_t samples);

// A tone change, stamped with the sample it starts in; 0 Hz is silence.
struct ToneChange {
    std::int64_t sample = 0;
    unsigned hz = 0;
    bool operator==(const ToneChange&) const = default;
};

class TimelinePlatform : public Platform {
public:
    static constexpr Nanos kForever = std::numeric_limits<Nanos>::max();
    // The PC timer's input clock and the ticker's divisor: 582.607 ticks a second.
    static constexpr std::int64_t kTimerClock = 1193180;
    static constexpr std::int64_t kTickDivisor = 2048;

    ~TimelinePlatform() override;

    Nanos now() final { return clock_; }
    void sleep_until(Nanos deadline) final { wait(Wait::busy, deadline); }
    void wait_for_ticks(int n) final;
    void wait_for_key() final { wait(Wait::hold, kForever); }

    // The first tick comes one ticker period after the sample the clock stands in.
    void start_ticker() final;
    void stop_ticker() final;
    void set_tone(unsigned hz) final;
    bool ticker_running() const { return running_; }

    // Writes every key handed over as a runner script line ("TIME key NAME"), and "TIME end"
    // when the platform goes; null stops recording.
    void record_to(std::ostream* out) { record_ = out; }

    // The sample of tick `k` (from 1) of a ticker started in sample `first`.
    static std::int64_t tick_sample(std::int64_t first, std::int64_t k);

protected:
    enum class Wait {
        busy,   // a busy-wait: the picture is shown
        music,  // a music wait: the formation is erased, nothing is shown
        hold,   // the game stands until a key comes
    };

    // Back end: block until the timeline may move on to `limit` (kForever: no limit), or
    // until an input event falls due at or before it, returning that event's time (never
    // before now()); nullopt once `limit` may be reached. `end` is where the whole wait
    // ends (kForever in a hold).
    virtual std::optional<Nanos> pace(Nanos limit, Wait kind, Nanos end) = 0;
    // Back end: run the input events due at now(), keys through hand_over; true when a key
    // was handed over.
    virtual bool run_due_events() = 0;
    // Back end: a tone change, in order, as the ticker makes it.
    virtual void tone_changed(ToneChange change) = 0;
    // Back end: the ticker starts from idle.
    virtual void ticker_started() {}

    // The keyboard input routine gets `key` now.
    void hand_over(KeyPress key);
    // The earliest time a key that comes now can take: the clock, or just after it while
    // the clock still stands where the last wait ended, since that wait handed over
    // everything due there (as the simulator does with a key stamped at a wait's end).
    Nanos earliest_key_time() const { return clock_ == wait_began_ ? clock_ + 1 : clock_; }
    // The last tone change made (sample -1: none yet).
    ToneChange last_change() const { return {last_change_, hz_}; }
    // What is known of the sound to come: the tone changes the queued music will make,
    // stamped, in order, and the first sample a change not among them may be stamped in.
    struct SoundAhead {
        std::vector<ToneChange> changes;
        std::int64_t horizon = 0;
    };
    SoundAhead sound_ahead() const;

private:
    void wait(Wait kind, Nanos end);
    // Moves the clock on to `time`, running every tick seen by then.
    void advance(Nanos time);
    Nanos tick_seen(std::int64_t k) const { return time_of_samples(tick_sample(first_sample_, k) + 1); }
    void change_tone(unsigned hz);

    Nanos clock_ = 0;
    Nanos wait_began_ = 0;  // the clock when the wait in progress (or the last one) began
    bool running_ = false;
    std::int64_t first_sample_ = 0;  // of the ticker's current run
    std::int64_t ticks_run_ = 0;     // in that run
    std::optional<std::int64_t> tick_in_progress_;  // the sample of the tick being run
    unsigned hz_ = 0;
    std::int64_t last_change_ = -1;
    std::ostream* record_ = nullptr;
};

// A logical time as the runner's scripts write it: milliseconds with six decimals.
std::string script_time(Nanos time);

}  // namespace zym
