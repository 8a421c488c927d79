// The cannon's moves and clamps.
#include "support/game_fixture.hpp"

namespace zym::testing {
namespace {

// Drives the arrow and fire handlers against a cannon that a fresh wave puts at x 40, and checks
// its position, its draw text and the raster's pixels.
class CannonTest : public GameTest {
protected:
    void SetUp() override { wave_ready(); }
};

TEST_F(CannonTest, StepsOfSixClampedToTwentyFiveAndThreeHundredFifty) {
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        game.cannon_left_handler();
        seen.push_back(game.cannon_x);
    }
    // From 40 the steps give 34 and 28; the third would give 22 and is clamped to 25.
    EXPECT_EQ(seen, (std::vector<int>{34, 28, 25}));
    game.cannon_right_handler();
    EXPECT_EQ(game.cannon_x, 31);
    game.cannon_x = 349;
    game.cannon_right_handler();
    EXPECT_EQ(game.cannon_x, 350);
    EXPECT_EQ(game.cannon_draw, "BM 350,440 C10 X");
    EXPECT_EQ(at(350, 440), 10);
}

TEST_F(CannonTest, PressAgainstALimitRedrawsInPlace) {
    game.cannon_x = 25;
    game.draw_cannon(10);
    svc.fill_box(19, 446, 32, 448, 0);  // pixels lost to an erase over it
    game.cannon_left_handler();
    EXPECT_EQ(game.cannon_x, 25);
    // The summands are the sprite's nine rows, 82 pixels in all. The erase took three rows of 14,
    // so a handler that skipped drawing at the limit would leave 40.
    EXPECT_EQ(count(10, 19, 440, 32, 448), 2 + 2 + 4 + 6 + 12 + 14 * 4);
}

TEST_F(CannonTest, LockedInputMovesNothing) {
    game.input_locked = 1;
    const std::vector<std::uint8_t> before = svc.raster.pixels();
    game.cannon_left_handler();
    game.cannon_right_handler();
    game.fire_handler();
    EXPECT_EQ(game.cannon_x, 40);
    EXPECT_EQ(game.shot_active, 0);
    EXPECT_EQ(svc.raster.pixels(), before);
}

TEST_F(CannonTest, ArrowsActFromTheFirstMarchStepAndMergeWhileBusy) {
    // Pressed before the first binding: recorded, and run once each when it is made.
    press(0, key::kLeft);
    press(0, key::kRight);
    press(1 * kMs, key::kRight);
    ASSERT_FALSE(step());
    // The two right presses merged into one: 40 - 6 + 6 is 40, where two separate runs would give
    // 46.
    EXPECT_EQ(game.cannon_x, 40 - 6 + 6);
    press(platform.now() + 10 * kMs, key::kRight);
    ASSERT_FALSE(step());
    EXPECT_EQ(game.cannon_x, 46);
}

}  // namespace
}  // namespace zym::testing
