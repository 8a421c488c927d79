#include "services/traps.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "backends/sim/sim_platform.hpp"
#include "services/errors.hpp"
#include "services/key_codes.hpp"
#include "services/services.hpp"

namespace zym {
namespace {

struct Jump {};

class TrapsTest : public ::testing::Test {
protected:
    TrapsTest() { services.raster.open_screen(); }
    void press(std::uint8_t code) { services.keyboard.key_down({code, 0}); }
    // Binds a trap to a handler that records its name in `log`, then runs `body`.
    void bind_logged(int n, const std::string& name, std::function<void()> body = [] {}) {
        services.enable_trap(n);
        services.bind_trap(n, [this, name, body] {
            log += name + "(";
            body();
            log += ")";
        });
    }
    SimPlatform platform;
    Services services{platform};
    KeyTraps& traps = services.traps;
    std::string log;
};

TEST(KeyTrapCodes, EachTrapAnswersToItsOwnKeyAndNoOtherKeyHasOne) {
    std::map<int, int> expected{{key::kUp, trap::kUp}, {key::kLeft, trap::kLeft}, {key::kRight, trap::kRight},
                                {key::kDown, trap::kDown}};
    for (int n = 1; n <= 10; ++n) expected[key::function(n)] = n;
    for (int code = 0; code <= 0xFF; ++code) {
        const auto it = expected.find(code);
        EXPECT_EQ(KeyTraps::trap_for_code(static_cast<std::uint8_t>(code)), it == expected.end() ? 0 : it->second)
            << "code " << code;
    }
}

TEST_F(TrapsTest, EmptyCheckPointRunsNothing) {
    bind_logged(trap::kUp, "fire");
    traps.check_point();
    EXPECT_EQ(log, "");
}

TEST_F(TrapsTest, KeysAreCollectedInTrapOrderAndTheSecondRunsNestedInTheFirst) {
    bind_logged(trap::kLeft, "left");
    bind_logged(trap::kUp, "fire", [this] { traps.check_point(); });
    press(key::kLeft);
    press(key::kUp);
    traps.check_point();
    EXPECT_EQ(log, "fire(left())");
}

TEST_F(TrapsTest, PressesDuringTheHandlerMergeIntoOneFurtherRun) {
    int runs = 0;
    bind_logged(trap::kLeft, "left", [&] {
        if (++runs == 1) {
            press(key::kLeft);
            press(key::kLeft);
            traps.check_point();  // its own trap is suspended: nothing starts here
        }
    });
    press(key::kLeft);
    traps.check_point();
    EXPECT_EQ(log, "left()");
    EXPECT_TRUE(traps.queued(trap::kLeft));  // the remembered press waits for the next check point
    traps.check_point();
    traps.check_point();
    EXPECT_EQ(log, "left()left()");
}

TEST_F(TrapsTest, PressRecordedWithoutAHandlerRunsWhenOneIsBound) {
    services.enable_trap(trap::kF10);
    press(key::kF10);
    traps.check_point();
    EXPECT_TRUE(traps.pending(trap::kF10));
    services.bind_trap(trap::kF10, [this] { log += "quit"; });
    EXPECT_TRUE(traps.queued(trap::kF10));
    traps.check_point();
    EXPECT_EQ(log, "quit");
}

TEST_F(TrapsTest, UnwatchedKeysGoToTheKeyboardBuffer) {
    services.keyboard.key_down({key::kUp, 0});  // the Up trap still disabled
    services.keyboard.key_down({0, 'q'});
    traps.check_point();
    EXPECT_EQ(traps.state(trap::kUp), KeyTraps::State::disabled);
    EXPECT_FALSE(traps.pending(trap::kUp));
    EXPECT_EQ(services.keyboard.read(), 'q');
    EXPECT_EQ(services.keyboard.read(), std::nullopt);
    for (int i = 0; i < 20; ++i) services.keyboard.key_down({0, 'x'});  // the buffer keeps 15
    int kept = 0;
    while (services.keyboard.read()) ++kept;
    EXPECT_EQ(kept, 15);
}

TEST_F(TrapsTest, HandlerThatJumpsLeavesItsTrapSuspendedUntilEnabled) {
    bind_logged(trap::kF2, "start", [] { throw Jump{}; });
    press(key::kF2);
    EXPECT_THROW(traps.check_point(), Jump);
    EXPECT_EQ(traps.state(trap::kF2), KeyTraps::State::suspended);
    press(key::kF2);  // a second press is recorded, not dispatched
    traps.check_point();
    EXPECT_EQ(log, "start(");
    EXPECT_TRUE(traps.pending(trap::kF2));
    services.enable_trap(trap::kF2);
    EXPECT_THROW(traps.check_point(), Jump);
    EXPECT_EQ(log, "start(start(");
}

TEST_F(TrapsTest, PressDuringOwnHandlerRunsAgainRightAfterIt) {
    // F1 pressed while the pause handler waits: it pauses again once that one returns.
    int pauses = 0;
    bind_logged(trap::kF1, "pause", [&] {
        if (++pauses == 1) press(key::kF1);
        traps.check_point();
    });
    press(key::kF1);
    traps.check_point();
    traps.check_point();
    EXPECT_EQ(log, "pause()pause()");
}

TEST_F(TrapsTest, AKeyWouldStartItsHandlerOnlyWhileItsTrapIsEnabledAndNothingOfItWaits) {
    const KeySink& keys = services.keyboard;
    EXPECT_FALSE(keys.would_start(key::kF1));  // disabled: the key would go to the buffer
    EXPECT_FALSE(keys.would_start(0));
    bind_logged(trap::kF1, "pause", [&] {
        EXPECT_FALSE(keys.would_start(key::kF1));  // its handler runs
        traps.check_point();
    });
    EXPECT_TRUE(keys.would_start(key::kF1));
    press(key::kF1);
    EXPECT_FALSE(keys.would_start(key::kF1));  // arrived: one start comes already
    traps.check_point();
    EXPECT_EQ(log, "pause()");
    EXPECT_TRUE(keys.would_start(key::kF1));
    services.enable_trap(trap::kF10);
    press(key::kF10);
    traps.check_point();
    EXPECT_FALSE(keys.would_start(key::kF10));  // pending, for a handler yet to be bound
}

TEST_F(TrapsTest, BusyWaitTakesItsCountsOnTheVirtualClock) {
    services.busy_wait(0);
    EXPECT_EQ(platform.now(), 0);
    services.busy_wait(1);
    EXPECT_EQ(platform.now(), kCountDuration);
    services.busy_wait(15000);
    EXPECT_EQ(platform.now(), 15001 * kCountDuration);
}

TEST_F(TrapsTest, KeyRunsAtTheFirstCountAtOrAfterItsArrival) {
    Nanos ran_at = -1;
    services.enable_trap(trap::kRight);
    services.bind_trap(trap::kRight, [&] { ran_at = platform.now(); });
    platform.press(100 * kCountDuration + 5, {key::kRight, 0});
    services.busy_wait(1000);
    EXPECT_EQ(ran_at, 100 * kCountDuration + 5);
    EXPECT_EQ(platform.now(), 1000 * kCountDuration);
}

TEST_F(TrapsTest, TimeInsideAHandlerDoesNotCountAgainstTheWait) {
    // A handler that waits (an explosion, a pause) holds the interrupted wait where it stood.
    services.enable_trap(trap::kUp);
    services.bind_trap(trap::kUp, [&] { services.busy_wait(500); });
    platform.press(200 * kCountDuration, {key::kUp, 0});
    services.busy_wait(1000);
    EXPECT_EQ(platform.now(), 1500 * kCountDuration);
}

TEST_F(TrapsTest, WaitCountingInAVariableGoesOnFromWhereAHandlerPutsIt) {
    // A handler that sets the counter (as the bonus line does with its loop counter)
    // moves the wait along: from 564 on, whatever count it had reached.
    int counter = 0;
    services.enable_trap(trap::kF1);
    services.bind_trap(trap::kF1, [&] { counter = 564; });
    platform.press(1000 * kCountDuration, {key::kF1, 0});
    services.busy_wait(2500, counter);
    EXPECT_EQ(counter, 2501);
    EXPECT_EQ(platform.now(), (1000 + 2500 - 563) * kCountDuration);  // counts 564..2500 remain
}

TEST_F(TrapsTest, HoldWaitsForTheNextKey) {
    bind_logged(trap::kF2, "resume");
    platform.press(7'000'000, {key::kF2, 0});
    traps.hold();
    EXPECT_EQ(platform.now(), 7'000'000);
    traps.check_point();
    EXPECT_EQ(log, "resume()");
    EXPECT_THROW(traps.hold(), ProgramExit);  // nothing left to wait for: the run ends
}

TEST_F(TrapsTest, ServiceOperationsStartWithACheckPoint) {
    bind_logged(trap::kLeft, "left");
    press(key::kLeft);
    services.draw_line(0, 0, 1, 1, 4);
    EXPECT_EQ(log, "left()");
    press(key::kLeft);
    services.play_music("O4");
    EXPECT_EQ(log, "left()left()");
}

}  // namespace
}  // namespace zym
