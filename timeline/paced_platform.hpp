#pragma once
// The timeline paced by a real clock, for the back ends that a player sits at: a wait
// sleeps until the real time of its logical deadline (the timeline's real start plus the
// logical time), so drawing or presenting late never stretches the next wait. Keys are
// stamped with the real moment the event pump brings them, and handed over by the
// timeline's rule; the game's own repeats of held keys are stamped on the timeline and
// handed over by the same rule, each once real time has reached it. The back end
// supplies the clock, the event pump, the picture and the sound device.
#include <deque>
#include <memory>

#include "timeline/audio_stream.hpp"

#include "timeline/key_repeat.hpp"
#include "timeline/timeline.hpp"

namespace zym {

class PacedPlatform : public TimelinePlatform {
public:
    // Real time this far past a deadline moves the timeline's start on instead of
    // hurrying to catch up.
    static constexpr Nanos kStall = 50'000'000;

    // A busy-wait begins: its pacing shows the picture, knowing how long it stands.
    void present() override;

    // The real time of logical time 0; fixed when first asked, moved on by stalls.
    Nanos timeline_start();

protected:
    PacedPlatform() = default;

    // The machine's clock, in nanoseconds.
    virtual Nanos real_now() = 0;
    // Sleeps until the real time `deadline` (kForever: no limit) or until input comes,
    // reporting key-downs through arrived().
    virtual void wait_events(Nanos deadline, Wait kind) = 0;
    // Brings in the input that has come, without waiting; whether there was any. Only a
    // back end that lets the timeline run ahead needs it.
    virtual bool take_input() { return false; }
    // Whether there is anything new to show, and showing it.
    virtual bool picture_changed() = 0;
    virtual void show() = 0;
    // Letting the sound device go quiet (closed) in a hold once everything has played,
    // or in a silence (set_quiet_after), and wake again when the ticker starts.
    virtual void set_sound_quiet(bool /*quiet*/) {}
    // The device also goes quiet once the ticker has stood for `silence` after everything
    // played, or at once while nothing has sounded yet (never, by default): for a device
    // that costs while it runs and starts again well within the stream's lead.
    void set_quiet_after(Nanos silence) { quiet_after_ = silence; }
    // The tone changes go to the stream, while there is one.
    void tone_changed(ToneChange change) override;
    // The sound device takes samples from here on, `burst` a callback, read with `clock`,
    // at `volume` percent: the stream is made the first time, and lives on while the
    // device stops and starts again (with the burst it takes then), so the wave's phase
    // runs on as the timeline's does.
    void sound_started(Nanos (*clock)(), int burst, int volume = 100);

    // A key-down brought by the event pump at real time `when`; keys of one pump share it.
    // `source` names what was pressed (a key's place, a pad's button): while it stays down,
    // a Left, Right or Up repeats. A negative source is a key that only went down.
    void arrived(KeyPress key, Nanos when, int source);
    // `source` was let go at real time `when`; all of them (the window lost the focus).
    void released(int source, Nanos when);
    void released_all(Nanos when);
    void set_refresh_interval(Nanos interval) { refresh_ = interval; }
    // The display's first refresh after real time `real`: by default its refreshes are
    // taken at its rate from the clock's zero.
    virtual Nanos next_refresh(Nanos real) { return (real / refresh_ + 1) * refresh_; }
    // The timeline may run ahead of the real clock through waits that end before the
    // display's next refresh, rather than sleep in them.
    void set_run_ahead() { run_ahead_ = true; }

    // The sound device's stream, once it has started.
    std::unique_ptr<AudioStream> stream_;

private:
    // A wait to `limit`, in steps: a key or repeat due by then ends it at its time; real
    // time past `limit` ends it (moving the timeline on after a stall), as does a wait the
    // timeline may run ahead through; else the picture is shown at its refresh, the sound
    // let go quiet when it may, and the rest slept.
    std::optional<Nanos> pace(Nanos limit, Wait kind, Nanos end) final;
    // The earliest key or repeat due in a wait to `limit`, real time having reached
    // logical time `reached`.
    std::optional<Nanos> input_due(Nanos limit, Nanos reached) const;
    // Real time is a stall past `limit` (`real`): the timeline's start moves so that now
    // is `limit`, and what came meanwhile is due there.
    void recover_from_stall(Nanos limit, Wait kind, Nanos real);
    // The real time a sleep in a wait to `limit` ends by itself: its deadline, or a repeat
    // before it.
    Nanos wake_time(Nanos limit, Nanos start) const;
    // Shows a changed picture that stands at the display's `refresh`, the wait ending at
    // `end`: true when it was put now; or has `wake` come no later than that refresh.
    bool show_picture(Nanos refresh, Nanos start, Nanos end, Nanos& wake);
    // Lets the sound device go quiet once everything has played (`hold`: the game stands
    // until a key) or the ticker has stood long enough: true when it went quiet now; or
    // has `wake` come no later than that.
    bool quiet_sound(bool hold, Nanos real, Nanos start, Nanos& wake);
    bool run_due_events() final;
    void ticker_started() final;
    void wake_sound();
    // Ties the stream's count to the timeline again.
    void anchor_sound();
    // Sends the stream the changes the queued music will make, as soon as they are known.
    void tell_ahead();
    // No change still to come is stamped before this sample.
    std::int64_t horizon() { return samples_at(now()); }
    // The logical time of real time `when`, never before now.
    Nanos logical(Nanos when);

    struct Stamped {
        Nanos time;
        KeyPress key;
    };
    std::deque<Stamped> waiting_;
    KeyRepeat repeat_;
    std::optional<Nanos> start_;
    Nanos refresh_ = kSecond / 60;  // a 60 Hz display until the back end knows better
    Nanos shown_for_ = 0;  // the refresh the last picture shown was put for
    bool run_ahead_ = false;
    Nanos quiet_after_ = kForever;
    bool quiet_ = false;
    std::deque<ToneChange> told_;  // sent ahead of the clock and not made yet, in order
    std::int64_t told_horizon_ = 0;
};

}  // namespace zym
