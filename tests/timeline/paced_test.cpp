// The window's timeline with a fake real clock: keys are stamped when the event pump
// brings them and handed over by the same rule as the simulator's scripted keys, so a
// window game and its recording replayed in the simulator are the same game.
#include "timeline/paced_platform.hpp"

#include "flow/program.hpp"
#include "timeline/audio_stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "backends/sim/script.hpp"
#include "backends/sim/sim_platform.hpp"
#include "play/game.hpp"
#include "services/errors.hpp"
#include "services/key_codes.hpp"
#include "support/temp_dir.hpp"
#include "support/tune.hpp"

namespace zym {
namespace {

constexpr Nanos kMs = 1'000'000;
constexpr KeyPress kF1{key::kF1, 0}, kF2{key::kF2, 0}, kUp{key::kUp, 0}, kLeft{key::kLeft, 0};

// A window whose real clock moves only when the platform sleeps or shows, by exactly as
// much as asked (plus `show_cost` a picture), and whose keys come at given real times.
class FakeWindow : public PacedPlatform {
public:
    struct Arrival {
        Nanos real;
        KeyPress key;
    };
    struct MusicWait {
        Nanos real_start, real_end;
    };

    // The program stands still for `length` (stopped, or the machine busy elsewhere) the
    // first time it is `in` such a moment from real time `after` on, and what the player
    // does meanwhile comes in the first pump after it.
    struct Stall {
        enum class In { busy_wait, music_wait, drawing, hold } in;
        Nanos after, length;
        bool at_deadline = false;  // begins just before the sleep's deadline, not halfway
        struct Input {
            KeyPress key;  // none: `source` is let go
            int source;
        };
        std::vector<Input> meanwhile;
    };

    FakeWindow(std::vector<Arrival> arrivals, Nanos stop, Nanos show_cost = 0, std::optional<Stall> stall = {})
        : arrivals_(std::move(arrivals)), stop_(stop), show_cost_(show_cost), stall_(std::move(stall)) {
        set_refresh_interval(16 * kMs);
    }

    Nanos real = 5'000 * kMs;  // any origin: the timeline starts where the game first waits
    int shows = 0;
    std::vector<Nanos> shown_at;  // the real times of the pictures shown
    std::vector<MusicWait> music_waits;
    std::vector<Nanos> busy_wait_starts;
    bool stalled = false;

    void present() override { busy_wait_starts.push_back(now()); }
    using PacedPlatform::set_run_ahead;
    using PacedPlatform::set_quiet_after;
    int sleeps = 0;

    // A sound device: a callback for each burst of 512 samples as the real clock passes
    // it, playing the platform's stream; what it plays, by the timeline's sample numbers
    // from 0 on (kUnplayed: none), and how many times it opened.
    static constexpr int kUnplayed = INT32_MIN;
    std::vector<std::int32_t> played;
    int opens = 0;
    // How late the game's thread wakes from one sleep after another, and the device's
    // callback comes for one burst after another, in turn.
    std::vector<Nanos> late, jitter;
    // Bursts the device keeps rendered ahead of the one it plays (the page's audio): a
    // close drops them unheard.
    int queued_bursts = 0;
    // What the device does while the program stands still in a stall: it renders every
    // burst it missed as soon as the program runs again; it stands still with the program
    // (its thread stopped with the rest); or it plays on with its own clock, silence
    // where no burst came.
    enum class InStall { catches_up, stops, plays_on } device_in_stall = InStall::catches_up;
    // Every sample the device sent out, in its order, with silence where it waited, stood
    // closed or played on without the program; and the stretches of that last silence.
    std::vector<std::int16_t> heard;
    std::vector<std::pair<std::size_t, std::size_t>> played_on;

protected:
    Nanos real_now() override { return real; }
    void wait_events(Nanos deadline, Wait kind) override {
        ++sleeps;
        const Nanos from = real;
        if (stalls_here(kind == Wait::busy ? Stall::In::busy_wait
                        : kind == Wait::music ? Stall::In::music_wait : Stall::In::hold)) {
            const Nanos begins = deadline == kForever ? real
                                 : stall_->at_deadline ? deadline - 1 * kMs
                                                       : real + (deadline - real) / 2;
            stand_still(std::max(real, begins));
        }
        if (!pending_.empty()) {
            for (const Stall::Input& input : pending_) {
                if (input.key.code || input.key.ch) arrived(input.key, real, input.source);
                else released(input.source, real);
            }
            pending_.clear();
        } else if (next_ < arrivals_.size() && arrivals_[next_].real <= deadline) {
            // One pump brings every key that has come by its time.
            real = std::max(real, arrivals_[next_].real);
            while (next_ < arrivals_.size() && arrivals_[next_].real <= real) arrived(arrivals_[next_++].key, real, -1);
        } else {
            if (deadline == kForever) throw ProgramExit{0};
            real = std::max(real, deadline);
            // The game's thread wakes late now and then, never by a stall.
            if (!late.empty()) real += late[wakes_++ % late.size()];
        }
        if (kind == Wait::music) music_waits.push_back({from, real});
        play_sound();
        if (real >= stop_) throw ProgramExit{0};
    }
    bool picture_changed() override { return picture_ && picture_->rows_changed(); }
    void show() override {
        picture_->take_changed_rows();
        shown_at.push_back(real);
        real += show_cost_;
        ++shows;
        if (stalls_here(Stall::In::drawing)) stand_still(real);
    }
    void set_sound_quiet(bool quiet) override {
        play_sound();
        if (!quiet && opens > 0) heard.insert(heard.end(), samples_at(real - device_now_), 0);  // closed, it was silent
        if (quiet) {
            for (const auto& [first, end] : queue_)
                for (std::int64_t number = std::max<std::int64_t>(first, 0); number < end; ++number)
                    if (static_cast<std::size_t>(number) < played.size()) played[number] = kUnplayed;
            queue_.clear();
        }
        open_ = !quiet;
        if (open_) start_device();
    }

private:
    // The program stands still from real time `from` for the stall's length.
    void stand_still(Nanos from) {
        real = from;
        play_sound();
        real += stall_->length;
        if (!open_) return;
        if (device_in_stall == InStall::stops) device_now_ += stall_->length;
        if (device_in_stall != InStall::plays_on) return;
        const std::size_t first = heard.size();
        for (; device_now_ + time_of_samples(kBurst) <= real; device_now_ += time_of_samples(kBurst))
            heard.insert(heard.end(), kBurst, 0);
        played_on.emplace_back(first, heard.size());
    }
    bool stalls_here(Stall::In in) {
        if (!stall_ || stalled || stall_->in != in || real < stall_->after) return false;
        if (in == Stall::In::busy_wait && ticker_running()) return false;  // a wait with the ticker idle
        stalled = true;
        pending_ = stall_->meanwhile;
        return true;
    }

    static constexpr int kBurst = 512;
    static inline Nanos device_now_ = 0;
    static inline Nanos device_late_ = 0;  // how late the callback of this burst comes
    static Nanos device_clock() { return device_now_ + device_late_; }

public:
    void open_sound(int volume = 100) {
        open_ = true;
        volume_ = volume;
        start_device();
    }

private:
    void start_device() {
        device_now_ = real;
        ++opens;
        sound_started(&device_clock, kBurst, volume_);
        stream_->set_queued(queued_bursts * kBurst);
    }
    void play_sound() {
        while (open_ && device_now_ + time_of_samples(kBurst) <= real) {
            device_now_ += time_of_samples(kBurst);
            device_late_ = jitter.empty() ? 0 : jitter[bursts_++ % jitter.size()];
            queue_.emplace_back(stream_->position(), stream_->position() + kBurst);
            if (queue_.size() > static_cast<std::size_t>(queued_bursts)) queue_.pop_front();
            // One sample at a time, so that each is known by its number.
            for (int i = 0; i < kBurst; ++i) {
                const std::int64_t before = stream_->position();
                std::int16_t sample;
                stream_->render(&sample, 1);
                heard.push_back(sample);
                if (stream_->position() == before) {
                    EXPECT_EQ(sample, 0) << "the stream waiting sounds, at " << before;
                } else {
                    const std::int64_t number = stream_->position() - 1;
                    if (number < 0) continue;  // before the timeline began
                    if (played.size() <= static_cast<std::size_t>(number)) played.resize(number + 1, kUnplayed);
                    EXPECT_EQ(std::exchange(played[number], sample), kUnplayed) << "played twice: " << number;
                }
            }
        }
    }

    bool open_ = false;
    int volume_ = 100;
    std::size_t wakes_ = 0, bursts_ = 0;
    std::deque<std::pair<std::int64_t, std::int64_t>> queue_;  // the samples of the bursts not yet heard
    std::vector<Arrival> arrivals_;
    std::size_t next_ = 0;
    Nanos stop_;
    Nanos show_cost_;
    std::optional<Stall> stall_;
    std::vector<Stall::Input> pending_;
};

struct Outcome {
    int cannon_x, shot_active, shot_x, shot_y;
    std::vector<std::uint8_t> pixels;
    bool operator==(const Outcome&) const = default;
};

// Late in a wave, three aliens left and the march quick: each march note now waits for
// the one before it (or, with a slower march, follows it after a short silence). Runs
// march steps until `stop` says so, and tells how it ended.
Outcome late_march(Platform& platform, const std::function<bool()>& stop, int march_delay = 1000) {
    Services svc(platform);
    Game game(svc);
    svc.open_screen();
    game.wave = 1;
    game.lives = 4;
    game.formation_y = 130;
    svc.fill_box(0, 100, 640, 470, 1);
    game.draw_scene();
    try {
        game.start_wave();
    } catch (const Jump&) {
    }
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 11; ++c) game.alien_alive[r][c] = r == 5 && c <= 3;
    game.alien_countdown = 3;
    game.march_delay = march_delay;
    try {
        while (!stop()) game.run_march_step();
    } catch (const Jump& j) {
        ADD_FAILURE() << "jump " << int(j.to);
    } catch (const ProgramExit&) {
        ADD_FAILURE() << "exit";
    }
    return {game.cannon_x, game.shot_active, game.shot_x, game.shot_y, svc.raster.pixels()};
}

TEST(PacedHandOver, KeysInOneMarchNoteWaitReplayAsInTheSimulator) {
    // A first run finds a march note's wait, some steps in.
    std::size_t chosen = 0;
    Nanos left = 0;
    {
        FakeWindow window({}, FakeWindow::kForever);
        int steps = 0;
        late_march(window, [&] { return ++steps > 12; });
        for (std::size_t i = 0; i < window.music_waits.size() && !left; ++i) {
            const FakeWindow::MusicWait& w = window.music_waits[i];
            if (i >= 4 && w.real_end - w.real_start > 10 * kMs) chosen = i, left = w.real_start + 1 * kMs;
        }
    }
    ASSERT_NE(left, 0);

    // The same run with Left and Up pressed 5 ms apart inside that wait, stopped once the
    // march step after it has begun.
    std::ostringstream record;
    Outcome window_outcome;
    {
        FakeWindow window({{left, kLeft}, {left + 5 * kMs, kUp}}, FakeWindow::kForever);
        window.record_to(&record);
        window_outcome = late_march(window, [&] { return window.music_waits.size() > chosen + 1; });
    }
    // Up's handler runs nested in Left's first check point: the shot leaves from where the
    // cannon stood before Left moved it.
    EXPECT_EQ(window_outcome.cannon_x, 40 - 6);
    EXPECT_EQ(window_outcome.shot_active, 1);
    EXPECT_EQ(window_outcome.shot_x, 40);

    // The recording, replayed in the simulator up to the same moment, is the same game.
    std::istringstream script(record.str());
    std::vector<ScriptEvent> keys = parse_script(script);
    ASSERT_EQ(keys.size(), 3u);  // Left, Up and the end
    const Nanos end = keys.back().time;
    keys.pop_back();
    SimPlatform sim(keys);
    EXPECT_EQ(late_march(sim, [&] { return sim.now() >= end; }), window_outcome);
}

// The simulator, noting where each busy-wait begins.
class TracingSim : public SimPlatform {
public:
    using SimPlatform::SimPlatform;
    std::vector<Nanos> busy_wait_starts;
    void present() override { busy_wait_starts.push_back(now()); }
};

TEST(PacedHandOver, KeysDuringAStallReplayInTheSameWaitAtTheSameTime) {
    using Stall = FakeWindow::Stall;
    using In = Stall::In;
    const Nanos origin = 5'000 * kMs;
    const std::vector<Stall::Input> tap{{kLeft, 1}, {{}, 1}};
    const std::vector<Stall::Input> two_keys_and_a_key_up{{kLeft, 1}, {kUp, 2}, {{}, 1}};
    struct Case {
        const char* name;
        In in;
        bool at_deadline;
        int march_delay;  // 1000: each march note waits for the last; 10000: the ticker idles
        std::vector<Stall::Input> meanwhile;
        std::vector<FakeWindow::Arrival> before;
    };
    const std::vector<Case> cases{
        {"a busy-wait", In::busy_wait, false, 10000, tap, {}},
        {"a music wait", In::music_wait, false, 1000, tap, {}},
        {"a music wait's last tick", In::music_wait, true, 1000, tap, {}},
        {"the drawing between waits", In::drawing, false, 10000, tap, {}},
        {"a hold", In::hold, false, 10000, {{kF2, 3}, {{}, 3}}, {{origin + 250 * kMs, kF1}}},
        {"a busy-wait, with two keys and a key-up", In::busy_wait, true, 10000, two_keys_and_a_key_up, {}},
    };
    for (const Case& c : cases)
        for (const Nanos length : {60 * kMs, 300 * kMs, 1'000 * kMs}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(length / kMs) + " ms");
            const int steps = 30;
            std::ostringstream record;
            Outcome window_outcome;
            std::vector<Nanos> window_waits;
            {
                FakeWindow window(c.before, FakeWindow::kForever, 0,
                                  Stall{c.in, origin + 200 * kMs, length, c.at_deadline, c.meanwhile});
                window.record_to(&record);
                int step = 0;
                window_outcome = late_march(window, [&] { return ++step > steps; }, c.march_delay);
                ASSERT_TRUE(window.stalled);
                window_waits = window.busy_wait_starts;
            }
            // One Left, whatever the stall's length: a tap never repeats.
            const std::string text = record.str();
            std::size_t lefts = 0;
            for (std::size_t at = text.find(" key Left\n"); at != std::string::npos; at = text.find(" key Left\n", at + 1))
                ++lefts;
            EXPECT_EQ(lefts, c.in == In::hold ? 0u : 1u) << text;

            std::istringstream script(text);
            std::vector<ScriptEvent> keys = parse_script(script);
            keys.pop_back();  // the end
            std::ostringstream replayed;
            Outcome sim_outcome;
            std::vector<Nanos> sim_waits;
            {
                TracingSim sim(keys);
                sim.record_to(&replayed);
                int step = 0;
                sim_outcome = late_march(sim, [&] { return ++step > steps; }, c.march_delay);
                sim_waits = sim.busy_wait_starts;
            }
            // Each key at the same time in the same wait: the same waits after it, the same
            // game to the pixel.
            EXPECT_EQ(replayed.str(), text);
            EXPECT_EQ(sim_waits, window_waits);
            EXPECT_TRUE(sim_outcome == window_outcome);
        }
}

TEST(PacedHandOver, AKeyThatComesWhileTheGameDrawsIsTakenInTheNextWait) {
    // Showing the picture costs 20 ms of real time, more than the first 16 ms wait: that
    // wait still ends at its own deadline, and the key pressed meanwhile is pumped, and
    // handed over, in the next wait, at the moment the pump brought it.
    const Nanos origin = 5'000 * kMs;
    std::ostringstream record;  // outlives the window, which writes its last line on closing
    FakeWindow window({{origin + 5 * kMs, kF1}}, origin + 1'000 * kMs, 20 * kMs);
    window.record_to(&record);
    Services services(window);
    std::vector<Nanos> handled;
    services.enable_trap(1);
    services.bind_trap(1, [&] { handled.push_back(window.now()); });
    services.open_screen();
    window.timeline_start();  // the timeline begins here, at real time `origin`
    services.busy_wait(1000);
    EXPECT_EQ(window.now(), 16 * kMs);
    EXPECT_TRUE(handled.empty());
    services.busy_wait(1000);
    EXPECT_EQ(handled, std::vector<Nanos>{20 * kMs});
    EXPECT_EQ(window.now(), 32 * kMs);
    EXPECT_EQ(record.str(), "20.000000 key F1\n");
}

TEST(PacedPicture, NoRefreshGetsTwoPicturesAndEveryOneThatStandsTwoIsShown) {
    // Steps like the point table's and the bar sweep's, shorter and longer ones, each a
    // new picture for one busy-wait, on a display refreshing every 16 ms: each picture put
    // still stands at the next refresh (no other picture, put or not, replaces it unseen),
    // and a picture that stands two refreshes is shown while it stands.
    const Nanos origin = 5'000 * kMs;
    FakeWindow window({}, origin + 100'000 * kMs);
    Services services(window);
    services.open_screen();
    window.timeline_start();
    const long counts[] = {750, 750, 750, 750, 750, 1000, 1000, 1000, 250, 250, 2000, 1500, 750,
                           62,  62,  62,  62,  62,  1000, 750,  3,    997,  10'000, 900, 1100};
    struct Stand {
        Nanos from, to;
    };
    std::vector<Stand> stands;
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        services.fill_box(0, static_cast<int>(i), 10, static_cast<int>(i), 4);  // a new picture
        const Nanos from = window.real;
        services.busy_wait(counts[i]);
        stands.push_back({from, window.real});
    }
    const auto next_refresh = [](Nanos t) { return (t / (16 * kMs) + 1) * (16 * kMs); };
    for (const Nanos shown : window.shown_at) {
        const auto stand = std::find_if(stands.begin(), stands.end(),
                                        [&](const Stand& s) { return shown >= s.from && shown < s.to; });
        ASSERT_NE(stand, stands.end());
        EXPECT_GE(stand->to, next_refresh(shown)) << "picture " << stand - stands.begin() << " replaced unseen";
    }
    for (std::size_t i = 0; i < stands.size(); ++i) {
        if (stands[i].to - stands[i].from < 32 * kMs) continue;
        EXPECT_TRUE(std::any_of(window.shown_at.begin(), window.shown_at.end(),
                                [&](Nanos t) { return t >= stands[i].from && t < stands[i].to; }))
            << "picture " << i << " never shown";
    }
    EXPECT_LT(window.shows, static_cast<int>(std::size(counts)));
}

TEST(PacedHandOver, AKeyPumpedJustAsTheLastWaitEndedIsHandedOverAfterIt) {
    // A clock too coarse to tell the two apart: F1 is pumped at the very real moment the
    // first wait ended, in the next wait. The simulator would hand a key stamped there over
    // in the first wait, before the drawing between the two: so it is stamped just after.
    const Nanos origin = 5'000 * kMs;
    auto run = [](TimelinePlatform& platform, std::ostream* record) {
        platform.record_to(record);
        Services services(platform);
        int drawn = 0, seen = -1;
        services.enable_trap(1);
        services.bind_trap(1, [&] { seen = drawn; });
        services.open_screen();
        services.busy_wait(1000);
        drawn = 1;
        services.fill_box(0, 0, 10, 10, 4);
        services.busy_wait(1000);
        return seen;
    };
    std::ostringstream record;
    int window_saw;
    {
        FakeWindow window({}, FakeWindow::kForever, 0,
                          FakeWindow::Stall{FakeWindow::Stall::In::drawing, origin + 16 * kMs, 0, false, {{kF1, -1}}});
        window.timeline_start();
        window_saw = run(window, &record);
        ASSERT_TRUE(window.stalled);
    }
    EXPECT_EQ(window_saw, 1);
    EXPECT_EQ(record.str(), "16.000001 key F1\n32.000000 end\n");
    std::istringstream script(record.str());
    std::vector<ScriptEvent> keys = parse_script(script);
    keys.pop_back();  // the end
    SimPlatform sim(keys);
    EXPECT_EQ(run(sim, nullptr), window_saw);
}

TEST(PacedPicture, AheadOfTheClockThePageSleepsOnceAPictureAndShowsTheSame) {
    // The point table's 12 ms steps on a page that yields only to show: waits that end
    // before the next refresh are run through, the timeline never more than a refresh
    // ahead of the clock, and the pictures shown are the ones a window that sleeps in
    // every wait shows: those that stand at a refresh.
    const auto run = [](bool ahead) {
        FakeWindow window({}, 5'000 * kMs + 100'000 * kMs);
        if (ahead) window.set_run_ahead();
        Services services(window);
        services.open_screen();
        const Nanos start = window.timeline_start();
        std::vector<int> shown_steps;
        for (int step = 0; step < 60; ++step) {
            services.fill_box(0, step, 10, step, 4);
            EXPECT_LT(window.now() - (window.real - start), 16 * kMs) << "step " << step;
            const int shows = window.shows;
            services.busy_wait(750);
            if (window.shows > shows) shown_steps.push_back(step);
        }
        return std::pair{shown_steps, window.sleeps};
    };
    const auto [window_steps, window_sleeps] = run(false);
    const auto [page_steps, page_sleeps] = run(true);
    EXPECT_EQ(window_sleeps, 60);
    EXPECT_LE(page_sleeps, static_cast<int>(page_steps.size()) + 1);
    EXPECT_EQ(page_steps, window_steps);
}

TEST(PacedHandOver, AStallMovesTheTimelineOnInsteadOfRacing) {
    const Nanos origin = 5'000 * kMs;
    FakeWindow window({}, origin + 10'000 * kMs);
    Services services(window);
    services.open_screen();
    window.timeline_start();
    services.busy_wait(1000);
    window.real += 2'000 * kMs;  // the machine slept
    services.busy_wait(1000);    // returns at once, its deadline long gone
    EXPECT_EQ(window.now(), 32 * kMs);
    const Nanos before = window.real;
    services.busy_wait(1000);  // and the next wait lasts its full time from here
    EXPECT_EQ(window.real - before, 16 * kMs);
}

// A game run on a window with a sound device, and run again in the simulator from its
// recording, which writes the WAV.
using GameRun = std::function<void(Platform&)>;

struct DeviceRun {
    std::vector<std::int32_t> played;
    std::vector<std::int16_t> heard;
    std::vector<std::pair<std::size_t, std::size_t>> played_on;
    int opens = 0, volume = 100;
    std::vector<std::int16_t> wav;
};

// How late the game's thread wakes, and the device's callbacks come.
struct Lateness {
    const char* name;
    std::vector<Nanos> game, device;
};
// A quiet machine: the game's thread on time, the device's callbacks up to 2 ms late.
const Lateness kOnTime{"on time", {}, {0, 1 * kMs, 0, 2 * kMs}};
// A loaded machine: the game's thread up to 48 ms late, but never stalled; the device's
// callbacks up to 3 ms late.
const Lateness kLoaded{"loaded", {0, 48 * kMs, 7 * kMs, 0, 30 * kMs, 45 * kMs}, {0, 3 * kMs, 1 * kMs, 2 * kMs / 3}};

DeviceRun play_on_a_device(const GameRun& run, std::vector<FakeWindow::Arrival> keys, Nanos length,
                           const Lateness& lateness, int volume = 100, Nanos quiet_after = TimelinePlatform::kForever,
                           int queued_bursts = 0, std::optional<FakeWindow::Stall> stall = {},
                           FakeWindow::InStall in_stall = FakeWindow::InStall::catches_up) {
    DeviceRun device;
    device.volume = volume;
    std::ostringstream record;  // outlives the window, which writes its last line on closing
    {
        FakeWindow window(std::move(keys), 5'000 * kMs + length, 0, stall);
        window.device_in_stall = in_stall;
        window.set_quiet_after(quiet_after);
        window.late = lateness.game;
        window.jitter = lateness.device;
        window.queued_bursts = queued_bursts;
        window.record_to(&record);
        window.open_sound(volume);
        run(window);
        device.played = std::move(window.played);
        device.opens = window.opens;
        device.heard = std::move(window.heard);
        device.played_on = std::move(window.played_on);
        if (stall) {
            EXPECT_TRUE(window.stalled);
        }
    }
    // The simulator plays on a second past the window's end, so that a run that stops of
    // itself stops where the window's did.
    std::istringstream script(record.str());
    std::vector<ScriptEvent> events = parse_script(script);
    events.back().time += 1'000 * kMs;
    SimPlatform sim(std::move(events), false, collect_sound(device.wav));
    run(sim);
    sim.finish_sound();
    return device;
}

// Every sample the device played is the simulator's of the same number (scaled by the
// volume), and from the first it played to the last, every sample that sounds in the WAV
// it played: no note cut, moved or stretched. Tells the notes it played, and the last sample that sounded.
struct Heard {
    std::size_t notes = 0;
    std::int64_t last_sounding = -1;
};
Heard expect_the_wav_sample_for_sample(const DeviceRun& device) {
    const std::size_t end = std::min(device.played.size(), device.wav.size());
    Heard heard;
    for (std::size_t sample = 0; sample < end; ++sample) {
        const std::int32_t value = device.played[sample];
        if (value == FakeWindow::kUnplayed) continue;
        const int expected = device.wav[sample] * device.volume / 100;
        EXPECT_EQ(value, expected) << "sample " << sample;
        if (value != expected) return heard;
        if (value == 0) continue;
        heard.notes += sample > 0 && device.wav[sample - 1] == 0;
        heard.last_sounding = static_cast<std::int64_t>(sample);
    }
    for (std::int64_t sample = 0; sample < heard.last_sounding; ++sample)
        if (device.wav[sample] != 0 && device.played[sample] == FakeWindow::kUnplayed) {
            ADD_FAILURE() << "sample " << sample << " sounds in the WAV, and the device skipped it";
            break;
        }
    return heard;
}

void title(Platform& platform) {
    testing::TempDir::write("ZYMBORHI.DAT", "0\r\n");
    Services services(platform);
    Game game(services);
    EXPECT_EQ(run_program(game), 0);
}

// The simulator, checking at every wait that what the timeline tells of the sound to come
// is what comes: each change told is made as told, and none is made before a horizon.
class Foresight : public SimPlatform {
public:
    using SimPlatform::SimPlatform;
    int told_and_made = 0, made = 0;

protected:
    std::optional<Nanos> pace(Nanos limit, Wait kind, Nanos end) override {
        const SoundAhead ahead = sound_ahead();
        EXPECT_TRUE(std::equal(told_.begin(), told_.end(), ahead.changes.begin(),
                               ahead.changes.begin() + std::min(told_.size(), ahead.changes.size())) &&
                    told_.size() <= ahead.changes.size())
            << "told, then taken back, at " << now();
        told_.assign(ahead.changes.begin(), ahead.changes.end());
        horizon_ = std::max(horizon_, ahead.horizon);
        return SimPlatform::pace(limit, kind, end);
    }
    void tone_changed(ToneChange change) override {
        ++made;
        if (!told_.empty()) {
            EXPECT_EQ(change, told_.front()) << "at " << now();
            told_.pop_front();
            ++told_and_made;
        } else {
            EXPECT_GE(change.sample, horizon_) << "a change before the horizon, at " << now();
        }
        SimPlatform::tone_changed(change);
    }

private:
    std::deque<ToneChange> told_;
    std::int64_t horizon_ = 0;
};

TEST(PacedSound, WhatTheTimelineTellsAheadIsWhatComes) {
    testing::TempDir dir;
    ScriptEvent end;
    end.kind = ScriptEvent::Kind::end;
    end.time = 12'000 * kMs;
    {
        Foresight sim({end});
        title(sim);
        EXPECT_GE(sim.told_and_made, 28);  // both edges of the fourteen lettered notes
        EXPECT_EQ(sim.told_and_made, sim.made);
    }
    for (const int march_delay : {1000, 4300}) {
        Foresight sim;
        late_march(sim, [&] { return sim.now() >= 5'000 * kMs; }, march_delay);
        EXPECT_GE(sim.told_and_made, 100) << "march delay " << march_delay;
        EXPECT_EQ(sim.told_and_made, sim.made) << "march delay " << march_delay;
    }
}

TEST(PacedSound, TheDeviceStreamPlaysTheNotesOnTheSimulatorsSamples) {
    // Twelve seconds of the title: the lettered prompt's notes, back to back but for their
    // short silences, played through the window's audio stream with a 32 ms lead, against
    // the simulator's sound of the same run; at half the volume, each sample exactly halved.
    // A device that goes quiet after a second of silence (the page's) is closed through
    // the silent title before the notes and after them, and misses none of them.
    testing::TempDir dir;
    constexpr Nanos kNever = TimelinePlatform::kForever;
    struct Case {
        Lateness lateness;
        int volume;
        Nanos quiet_after;
        int opens;
    };
    for (const Case& c : {Case{kOnTime, 100, kNever, 1}, {kLoaded, 100, kNever, 1}, {kOnTime, 50, kNever, 1},
                          {kOnTime, 100, 1'000 * kMs, 2}, {kLoaded, 100, 1'000 * kMs, 2}}) {
        SCOPED_TRACE(::testing::Message() << c.lateness.name << ", volume " << c.volume << ", quiet after "
                                          << c.quiet_after / kMs << " ms");
        const DeviceRun device = play_on_a_device(title, {}, 12'000 * kMs, c.lateness, c.volume, c.quiet_after);
        EXPECT_GE(expect_the_wav_sample_for_sample(device).notes, 14u);  // at least the fourteen lettered notes
        EXPECT_EQ(device.opens, c.opens);
        // Closed, the device played nothing: from a second past the start to the notes.
        if (c.quiet_after != kNever) {
            EXPECT_LT(std::count_if(device.played.begin(), device.played.end(),
                                    [](std::int32_t sample) { return sample != FakeWindow::kUnplayed; }),
                      samples_at(12'000 * kMs - 4'000 * kMs));
        }
    }
}

TEST(PacedSound, PausesAndALateWavePlayTheSimulatorsSamples) {
    // Late in a wave: with a quick march each note waits for the last, with a slower one
    // the ticker stands a few milliseconds between notes and starts again, tying the
    // device to the timeline each time. Three pauses, each long enough for the device to
    // close, with keys that change no tone pressed in them. A device that keeps bursts
    // rendered ahead of the one it plays closes only once they have played.
    const Nanos origin = 5'000 * kMs;
    const KeyPress kF2{key::kF2, 0};
    const std::vector<FakeWindow::Arrival> keys{
        {origin + 2'000 * kMs, kF1}, {origin + 2'500 * kMs, kLeft}, {origin + 2'600 * kMs, kUp},
        {origin + 3'000 * kMs, kF2}, {origin + 5'100 * kMs, kF1}, {origin + 5'900 * kMs, kF2},
        {origin + 8'000 * kMs, kF1}, {origin + 8'800 * kMs, kLeft}, {origin + 9'500 * kMs, kF2}};
    for (const int march_delay : {1000, 4300})
        for (const Lateness& lateness : {kOnTime, kLoaded})
            for (const int queued_bursts : {0, 2}) {
                SCOPED_TRACE(::testing::Message() << "march delay " << march_delay << ", " << lateness.name << ", "
                                                  << queued_bursts << " bursts queued");
                const GameRun late_wave = [march_delay](Platform& platform) {
                    late_march(platform, [&] { return platform.now() >= 11'500 * kMs; }, march_delay);
                };
                const DeviceRun device =
                    play_on_a_device(late_wave, keys, 12'000 * kMs, lateness, 100, TimelinePlatform::kForever, queued_bursts);
                const Heard heard = expect_the_wav_sample_for_sample(device);
                EXPECT_GE(heard.notes, 100u);
                EXPECT_GT(heard.last_sounding, samples_at(11'000 * kMs));  // on to the end, after every pause
                // The device closes in each pause and opens when the notes go on, never for a key.
                EXPECT_EQ(device.opens, 4);
            }
}

// The device played the WAV's notes in order, each whole, none merged, and no silence
// between two of them shorter than the WAV's (`exact`: each the WAV's); where it played on
// while the program stood still, the note it cut is whole once that stretch is left out.
// The last note heard may be cut by the end of the run.
void expect_every_note_whole_and_no_gap_shorter(const DeviceRun& device, std::size_t at_least, bool exact = false) {
    const testing::Tune wav = testing::tune_of(device.wav), heard = testing::tune_of(device.heard, device.played_on);
    ASSERT_GE(heard.notes.size(), at_least);
    ASSERT_LE(heard.notes.size(), wav.notes.size());
    for (std::size_t i = 0; i + 1 < heard.notes.size(); ++i) {
        if (heard.notes[i] != wav.notes[i]) {
            ADD_FAILURE() << "note " << i << " of " << wav.notes[i].size() << " samples heard as " << heard.notes[i].size();
            return;
        }
        ASSERT_GE(heard.gaps[i], wav.gaps[i]) << "the silence after note " << i;
        if (exact) {
            ASSERT_EQ(heard.gaps[i], wav.gaps[i]) << "the silence after note " << i;
        }
    }
}

// A late wave's march for `until` of the timeline: with a quick march each note waits for
// the last, with a slower one the ticker stands between notes.
GameRun march(int march_delay, Nanos until = 3'500 * kMs) {
    return [march_delay, until](Platform& platform) {
        late_march(platform, [&] { return platform.now() >= until; }, march_delay);
    };
}

TEST(PacedSound, OnTimeEverySilenceIsTheWavsAndLoadedNoneIsShorter) {
    // A game's thread late, but never by a stall, lengthens a silence where the stream
    // found nothing told yet.
    testing::TempDir dir;
    expect_every_note_whole_and_no_gap_shorter(play_on_a_device(title, {}, 12'000 * kMs, kOnTime), 14, true);
    for (const int march_delay : {1000, 4300})
        for (const Lateness& lateness : {kOnTime, kLoaded}) {
            SCOPED_TRACE(::testing::Message() << "march delay " << march_delay << ", " << lateness.name);
            expect_every_note_whole_and_no_gap_shorter(play_on_a_device(march(march_delay), {}, 5'000 * kMs, lateness),
                                                       40, lateness.game.empty());
        }
}

TEST(PacedSound, AfterAStallOrAStarvedGameEveryNoteIsWholeAndNoSilenceShorter) {
    // The program stops in a note, at a note's last tick, in the silence between a slow
    // march's notes, in a pause and in the title's lettering, for a moment, a third of a
    // second and a second, with a device that stands still with it and one that plays on;
    // and a game thread starved on a loaded machine, late at every wait.
    testing::TempDir dir;
    using Stall = FakeWindow::Stall;
    using In = Stall::In;
    using InStall = FakeWindow::InStall;
    const Nanos origin = 5'000 * kMs;
    struct Case {
        const char* name;
        GameRun run;
        Nanos run_length;
        In in;
        bool at_deadline;
        std::vector<FakeWindow::Arrival> keys;
        std::vector<Stall::Input> meanwhile;
        std::size_t notes;
    };
    const std::vector<Case> cases{
        {"a march note", march(1000), 5'000 * kMs, In::music_wait, false, {}, {}, 40},
        {"a march note's last tick", march(1000), 5'000 * kMs, In::music_wait, true, {}, {}, 40},
        {"a slow march's silence", march(4300), 5'000 * kMs, In::busy_wait, false, {}, {}, 40},
        {"a pause", march(1000), 5'000 * kMs, In::hold, false, {{origin + 1'250 * kMs, kF1}}, {{kF2, 3}, {{}, 3}}, 40},
        {"the title's lettering", title, 12'000 * kMs, In::music_wait, false, {}, {}, 14},
    };
    for (const Case& c : cases)
        for (const Nanos length : {60 * kMs, 300 * kMs, 1'000 * kMs})
            for (const InStall device : {InStall::stops, InStall::plays_on}) {
                SCOPED_TRACE(::testing::Message() << c.name << ", " << length / kMs << " ms, the device "
                                                  << (device == InStall::stops ? "stopped" : "playing on"));
                const DeviceRun run = play_on_a_device(c.run, c.keys, c.run_length, kOnTime, 100,
                                                       TimelinePlatform::kForever, 0,
                                                       Stall{c.in, origin + 1'000 * kMs, length, c.at_deadline, c.meanwhile},
                                                       device);
                expect_every_note_whole_and_no_gap_shorter(run, c.notes);
            }
    const Lateness starved{"starved", {45 * kMs, 10 * kMs, 40 * kMs, 200 * kMs, 30 * kMs, 45 * kMs, 120 * kMs, 20 * kMs},
                           {0, 15 * kMs, 5 * kMs, 30 * kMs, 10 * kMs}};
    for (const int march_delay : {1000, 4300}) {
        SCOPED_TRACE(::testing::Message() << "starved, march delay " << march_delay);
        // A pause in it, and the march going on after it.
        const std::vector<FakeWindow::Arrival> pause{{origin + 3'000 * kMs, kF1}, {origin + 4'000 * kMs, kF2}};
        expect_every_note_whole_and_no_gap_shorter(
            play_on_a_device(march(march_delay, 1'500 * kMs), pause, 60'000 * kMs, starved), 10);
    }
}

}  // namespace
}  // namespace zym
