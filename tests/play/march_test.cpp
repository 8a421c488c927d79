// The march: its first step, limits and turns, speed-ups, landing and the end of a wave.
#include "support/game_fixture.hpp"

namespace zym::testing {
namespace {

// Checks how a wave's formation advances, turns, speeds up, lands and is cleared. A step goes
// through a draw pass, an erase pass and move_formation; tests run it whole with step() or set
// fields such as march_x by hand and call one part. A turn reverses the march and lowers the
// formation by 13, and landing is decided there. When a part cuts the step short, jump_of and
// step() hand back the phase to go to.
class MarchTest : public GameTest {
protected:
    void SetUp() override { wave_ready(); }
    void kill_all() {
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 11; ++c) game.alien_alive[r][c] = 0;
    }
};

TEST_F(MarchTest, WaveStartsWithItsSetUpValues) {
    EXPECT_EQ(game.march_delay, 15000);
    EXPECT_EQ(game.march_step, 2);
    // Three more than the 55 aliens, because each of the three speed-ups also takes one. It
    // reaches 22 after 36 hits, goes from 21 to 7 in 14 more, from 6 to 3 in three more, and from
    // 2 to 0 with the last two.
    EXPECT_EQ(game.alien_countdown, 58);
    EXPECT_EQ(game.march_note, "L32 G");
    EXPECT_EQ(game.alien_top_shape, game.alien_top_frame1);
    EXPECT_EQ(game.bunker_cell_x[5], 76);
    EXPECT_EQ(game.bunker_cell_x[16], 291);
    EXPECT_EQ(game.bunker_cell_top[20], 394);
    for (const int trap : {1, 2, 4, 10, 11, 12, 13})
        EXPECT_EQ(svc.traps.state(trap), KeyTraps::State::enabled) << trap;
}

TEST_F(MarchTest, FirstStepDrawsTheFormationInItsColoursAndMoves) {
    game.draw_pass();
    EXPECT_EQ(at(20 + 2, 130), 4);        // row 1, column 1: the top alien's head
    EXPECT_EQ(at(20 + 1, 143), 2);        // row 2: one pixel right of the column's x
    EXPECT_EQ(at(20 + 16 * 10, 182), 7);  // row 5, column 11
    EXPECT_EQ(platform.now(), 15000 * kCountDuration);  // the first note went into an idle player
    game.erase_pass();
    EXPECT_EQ(count(4, 10, 110, 365, 390), 0);
    game.move_formation();
    EXPECT_EQ(game.march_x, 22);
    EXPECT_EQ(game.alien_top_shape, game.alien_top_frame2);
    EXPECT_EQ(game.march_note, "L32 F");
}

TEST_F(MarchTest, NotesRunGFEDAndEachStepWaitsForThePreviousNote) {
    std::string notes;
    for (int i = 0; i < 5; ++i) {
        notes += game.march_note.substr(4);
        ASSERT_FALSE(step());
    }
    EXPECT_EQ(notes, "GFEDG");
}

TEST_F(MarchTest, ACannonLostInTheDrawPassReplaysItsNoteAndInTheErasePassPlaysTheNext) {
    // A bomb on the ground over the cannon: the first column step of a pass destroys it.
    const auto bomb_on_the_cannon = [&] {
        bomb_at(game.cannon_x, 441);
        game.bomb_past_bunkers = 1;
    };
    ASSERT_FALSE(step());  // plays G
    EXPECT_EQ(game.march_note, "L32 F");
    bomb_on_the_cannon();
    EXPECT_EQ(jump_of([&] { game.draw_pass(); }), Phase::march_loop);
    EXPECT_EQ(game.lives, 3);
    // A draw pass moves the note on only when it gets past its columns, so a loss in it leaves F,
    // while a loss in the erase pass finds the next note already set.
    EXPECT_EQ(game.march_note, "L32 F");  // the restarted step plays F again
    game.draw_pass();                      // which it does, and moves on to E
    EXPECT_EQ(game.march_note, "L32 E");
    bomb_on_the_cannon();
    EXPECT_EQ(jump_of([&] { game.erase_pass(); }), Phase::march_loop);
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(game.march_note, "L32 E");  // the next step plays E, after F
}

TEST_F(MarchTest, ABombLaunchedInATurningStepStartsFromTheUncutPosition) {
    game.march_x = 186;
    game.march_step = 8;  // to 194, past the limit of 190
    game.pass_y = game.formation_y;
    Random copy = game.random;
    copy.next();  // the row
    const int column = static_cast<int>(copy.next() * 11.0f) + 1;
    game.move_formation();
    EXPECT_EQ(game.march_x, 190);
    ASSERT_EQ(game.bomb_active, 1);
    // Column c stands at 194 + 16 * (c - 1) and the bomb starts 2 to the right of it; taken from
    // the cut position of 190 it would be 4 less.
    EXPECT_EQ(game.bomb_x, 194 - 14 + 16 * column);
    EXPECT_EQ(game.bomb_y - 12 - 13 * game.bomb_row, 130);  // the height before the step down
}

TEST_F(MarchTest, FormationTurnsAtTheLimitsAndStepsDown) {
    game.march_x = 186;
    game.march_step = 8;  // would pass the limit: cut back to it
    game.move_formation();
    EXPECT_EQ(game.march_x, 190);
    EXPECT_EQ(game.march_step, -8);
    EXPECT_EQ(game.step_increment, -2);
    EXPECT_EQ(game.formation_y, 143);
    game.march_x = 24;
    game.march_step = -4;
    game.move_formation();
    EXPECT_EQ(game.march_x, 20);
    EXPECT_EQ(game.march_step, 4);
    EXPECT_EQ(game.formation_y, 156);
    game.march_x = 100;
    game.move_formation();
    EXPECT_EQ(game.march_x, 104);
    EXPECT_EQ(game.formation_y, 156);
}

TEST_F(MarchTest, SpeedUpsAtTheirCountsOnlyAndSkippedWhenJumpedOver) {
    const struct {
        // The count is matched by equality: 21, 20 and 8 change nothing, so a count that drops
        // past 22 between two moves loses that speed-up.
        int countdown, step_after, countdown_after;
    } cases[] = {{22, 4, 21}, {7, 4, 6}, {3, 4, 2}, {21, 2, 21}, {20, 2, 20}, {8, 2, 8}};
    for (const auto& c : cases) {
        game.march_x = 100;
        game.march_step = 2;
        game.step_increment = 2;
        game.alien_countdown = c.countdown;
        game.move_formation();
        EXPECT_EQ(game.march_step, c.step_after) << c.countdown;
        EXPECT_EQ(game.alien_countdown, c.countdown_after) << c.countdown;
    }
}

TEST_F(MarchTest, EmptiedOuterColumnsWidenTheSwing) {
    for (int r = 1; r <= 5; ++r) game.alien_alive[r][1] = game.alien_alive[r][11] = 0;
    game.march_x = 100;
    game.move_formation();
    // An empty outer column moves its limit out by the column spacing of 16: 20 becomes 4 and 190
    // becomes 206.
    EXPECT_EQ(game.left_limit, 4);
    EXPECT_EQ(game.left_column, 2);
    EXPECT_EQ(game.right_limit, 206);
    EXPECT_EQ(game.right_column, 10);
}

TEST_F(MarchTest, LandsAtATurnOnlyEvenWhenInvincible) {
    game.invincible = 1;
    game.formation_y = 377;
    game.march_x = 100;
    game.move_formation();  // mid-row: no landing
    game.march_x = 190;
    EXPECT_EQ(jump_of([&] { game.move_formation(); }), Phase::game_over);
    EXPECT_EQ(game.formation_y, 390);
}

TEST_F(MarchTest, EmptiedBottomRowLetsTheFormationComeLower) {
    for (int c = 1; c <= 11; ++c) game.alien_alive[5][c] = 0;
    game.draw_pass();
    EXPECT_EQ(game.landing_y, 390);
    EXPECT_EQ(game.lowest_row, 4);
    game.formation_y = 390;
    game.march_x = 190;
    game.march_step = 2;
    // With five rows a turn to 390 lands, row 5 being at 390 + 52 = 442. With four it takes 403,
    // which puts row 4 at 403 + 39 = 442 as well.
    EXPECT_EQ(jump_of([&] { game.move_formation(); }), Phase::game_over);  // 403 > 390
}

TEST_F(MarchTest, EmptyFormationEndsTheWaveOneRowPerStep) {
    kill_all();
    int steps = 0;
    std::optional<Phase> ended;
    // The count is still 58 here, so it is not what ends the wave: each step gives up one empty
    // row, five in all. The cap of 10 keeps a failure from looping forever.
    while (!ended && steps < 10) {
        ++steps;
        ended = step();
    }
    EXPECT_EQ(ended, Phase::wave_change);
    EXPECT_EQ(steps, 5);
}

TEST_F(MarchTest, EmptyFormationEndsTheWaveAtATurnWhenTheCountIsZero) {
    kill_all();
    game.alien_countdown = 0;
    // One empty column widens the limit to 206; 250 + 2 is still beyond it, so this move turns.
    game.march_x = 250;  // past the right limit, which widens as the columns are found empty
    EXPECT_EQ(jump_of([&] { game.move_formation(); }), Phase::wave_change);
}

TEST_F(MarchTest, ColumnTestsStayInsideTheGrid) {
    kill_all();
    game.left_column = 11;
    game.right_column = 1;
    for (int i = 0; i < 3; ++i) {
        game.march_x = 100;
        game.move_formation();
    }
    // Each move passes over one empty column, so three take 11 to 14 and 1 to -2. These fields can
    // leave the range 1 to 11 and must not index the grid unchecked.
    EXPECT_EQ(game.left_column, 14);
    EXPECT_EQ(game.right_column, -2);
}

TEST(RandomGenerator, StartsAtItsFixedStateAndRepeats) {
    Random a, b;
    EXPECT_NEAR(a.next(), 0.7055475f, 1e-6);
    b.next();
    std::uint32_t s = a.state();
    for (int i = 0; i < 1000; ++i) {
        // The product may wrap at 2^32 without changing the result, as the modulus 2^24 divides
        // it. A 24-bit state also fits a float exactly, which is why plain equality works below.
        s = (s * 16598013u + 12820163u) % 16777216u;
        const float r = a.next();
        ASSERT_EQ(r, b.next());
        ASSERT_EQ(r, static_cast<float>(s) / 16777216.0f);
        ASSERT_LT(r, 1.0f);
    }
}

}  // namespace
}  // namespace zym::testing
