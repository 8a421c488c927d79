#include "services/music.hpp"

#include <gtest/gtest.h>

#include <deque>

#include "backends/sim/sim_platform.hpp"
#include "services/errors.hpp"
#include "services/key_codes.hpp"
#include "services/services.hpp"

namespace zym {
namespace {

using Element = MusicPlayer::Element;

// Time of the n-th tick after the ticker was started at time 0 on the virtual clock.
Nanos tick_time(int n) {
    const std::int64_t samples = (static_cast<std::int64_t>(n) * 48000 * 2048 + 1193180 - 1) / 1193180;
    return (samples * 1'000'000'000 + 47999) / 48000;
}

class MusicTest : public ::testing::Test {
protected:
    MusicTest() { services.raster.open_screen(); }
    void expect_error(const std::string& text, const char* message) {
        try {
            services.music.play_music(text);
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), message) << "for \"" << text << "\"";
        }
    }
    SimPlatform platform;
    Services services{platform};
    MusicPlayer& music = services.music;
};

TEST_F(MusicTest, OctaveStatementsSetTheOctaveAndReturnAtOnce) {
    for (const auto& [text, octave] : {std::pair{"O 4", 4}, {"o0", 0}, {"O6", 6}, {"O 0", 0}}) {
        music.play_music(text);
        EXPECT_EQ(music.settings().octave, octave) << text;
    }
    EXPECT_EQ(platform.now(), 0);
}

TEST_F(MusicTest, GameNotesQueueTheirToneAndSilence) {
    music.play_music("O 4");
    music.play_music("L48 G");
    EXPECT_EQ(music.queued(), (std::vector<Element>{{true, 21, 1568}, {false, 3, 0}}));
    EXPECT_EQ(music.settings().length, 48);
    EXPECT_EQ(music.tones_waiting(), 1);
    EXPECT_EQ(music.ticks_left(), 0);
    EXPECT_EQ(platform.now(), 0);  // into an idle player: returns at once
}

TEST_F(MusicTest, MarchNoteInOctaveZero) {
    music.play_music("O0");
    music.play_music("L32 D");
    EXPECT_EQ(music.queued(), (std::vector<Element>{{true, 31, 73}, {false, 4, 0}}));
}

TEST(MusicPitch, OctaveSixTableShiftedWithRounding) {
    struct Case {
        int octave, semitone;
        unsigned hz;
    };
    const Case cases[] = {{6, 1, 4186}, {4, 1, 1047}, {0, 1, 65}, {4, 8, 1568}, {0, 8, 98},
                          {0, 6, 87},   {0, 5, 82},   {0, 3, 73}, {4, 9, 1661}, {6, 12, 7902}};
    for (const Case& c : cases) EXPECT_EQ(MusicPlayer::pitch_of(c.octave, c.semitone), c.hz);
}

TEST_F(MusicTest, SharpsFlatsLengthsDotsAndRests) {
    music.play_music("MB O4 A- C#8 T120 L4 C. P8 N0 ML C MS C MN");
    const auto q = music.queued();
    ASSERT_EQ(q.size(), 11u);
    EXPECT_EQ(q[0], (Element{true, 262, 1661}));          // A flat = G sharp of octave 4
    EXPECT_EQ(q[2], (Element{true, 130, 1109}));          // C sharp, an eighth: 100 units, tone 87
    EXPECT_EQ(q[4], (Element{true, 393, 1047}));          // dotted quarter: 300 units, tone 262
    EXPECT_EQ(q[5], (Element{false, 55, 0}));             // and silence 37 units
    EXPECT_EQ(q[6], (Element{true, 150, 0}));             // P8: a rest of 100 units
    EXPECT_EQ(q[7], (Element{true, 300, 0}));             // N0: a rest of the default length
    EXPECT_EQ(q[8], (Element{true, 300, 1047}));          // legato: no silence
    EXPECT_EQ(q[9], (Element{true, 225, 1047}));          // staccato: 150 units tone
    EXPECT_EQ(q[10], (Element{false, 75, 0}));            // and 50 units silence
    EXPECT_EQ(music.tones_waiting(), 7);                  // rests count, silences do not
}

TEST_F(MusicTest, ReferencePlaysLikeItsTextAndSettingsPersist) {
    std::string note = "L48 G";
    music.play_music("O4");
    music.play_music("X" + services.variables.reference(note));
    EXPECT_EQ(music.queued(), (std::vector<Element>{{true, 21, 1568}, {false, 3, 0}}));
    EXPECT_EQ(music.settings().length, 48);
}

TEST_F(MusicTest, CompletionRuleWaitsUntilTheToneHasOneTickLeft) {
    music.play_music("O4");
    music.play_music("L48 G");
    EXPECT_EQ(platform.now(), 0);
    services.busy_wait(200);  // 3.2 ms: the first tick has loaded the tone
    EXPECT_EQ(music.ticks_left(), 21);
    music.play_music("O4");
    EXPECT_EQ(music.ticks_left(), 1);
    EXPECT_EQ(platform.now(), tick_time(21));
    // The next note goes in while the tone ends, and its octave statement passes at once;
    // the note after it waits until that one has sounded: one note per 24 ticks.
    music.play_music("L48 G");
    music.play_music("O4");
    EXPECT_EQ(platform.now(), tick_time(21));
    music.play_music("L48 G");
    EXPECT_EQ(platform.now(), tick_time(45));
}

TEST_F(MusicTest, TickerPlaysElementsBackToBackAndStopsWhenEmpty) {
    music.play_music("O0 L32 G");
    services.busy_wait(100000);  // 1.6 s
    EXPECT_EQ(music.tones_waiting(), 0);
    EXPECT_EQ(music.ticks_left(), 0);
    EXPECT_TRUE(music.queued().empty());
    music.play_music("O0 L32 G");  // starts the ticker again without waiting
    EXPECT_EQ(platform.now(), 100000 * kCountDuration);
}

TEST_F(MusicTest, QueueHoldsThirtyEightElementsAndThenWaits) {
    music.play_music("MB L1 T255 " + std::string(19, 'C'));  // a tone and a silence each: 38 elements
    EXPECT_EQ(music.queued().size(), 38u);
    EXPECT_EQ(platform.now(), 0);
    music.play_music("C");  // must wait for room, with the ticker running
    EXPECT_GT(platform.now(), 0);
    EXPECT_EQ(music.queued().size(), 38u);
}

TEST_F(MusicTest, CompletionWaitCollectsKeysButStartsNoHandler) {
    int runs = 0;
    services.enable_trap(trap::kUp);
    services.bind_trap(trap::kUp, [&] { ++runs; });
    platform.press(tick_time(5), {key::kUp, 0});
    music.play_music("O4 L48 G");
    services.busy_wait(1);
    music.play_music("L48 G");  // waits for the first tone; Up arrives meanwhile
    EXPECT_GT(platform.now(), tick_time(5));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(services.traps.queued(11));
    services.check_point();
    EXPECT_EQ(runs, 1);
}

TEST_F(MusicTest, Failures) {
    std::deque<std::string> chain{"O4"};  // six references, one more than may nest
    for (int i = 0; i < 6; ++i) chain.push_back("X" + services.variables.reference(chain.back()));
    const std::string deep = chain.back();
    float number = 1;
    const std::pair<std::string, const char*> cases[] = {
        {"O7", "Illegal function call"},   {"O", "Illegal function call"},  {"L0", "Illegal function call"},
        {"L65", "Illegal function call"},  {"T31", "Illegal function call"}, {"N85", "Illegal function call"},
        {"P", "Illegal function call"},    {"Z", "Illegal function call"},  {"B#", "Illegal function call"},
        {"C-", "Illegal function call"},   {"E+", "Illegal function call"}, {"F-", "Illegal function call"},
        {"C65", "Illegal function call"},  {"MX", "Illegal function call"}, {"X\x03", "Illegal function call"},
        {"X" + services.variables.reference(number), "Type mismatch"},
        {deep, "Out of memory"},
    };
    for (const auto& [bad, message] : cases) expect_error(bad, message);
}

}  // namespace
}  // namespace zym
