// The shot: firing, the row bands and column windows, one alien per shot.
#include "support/game_fixture.hpp"

namespace zym::testing {
namespace {

class ShotTest : public GameTest {
protected:
    void SetUp() override { wave_ready(); }
    // The pass at column 5 standing at x 100, formation at 130, as a pass builds it.
    void at_column_100() {
        static constexpr const char* kSuffix[6] = {"", " C4 X", " C2 X", " C2 X", " C7 X", " C7 X"};
        game.pass_y = 130;
        game.column_x = 100;
        game.loop_i = 5;
        game.build_row_texts(100, kSuffix, game.row_draw);
    }
};

TEST_F(ShotTest, FireStartsOneShotAtTheCannon) {
    game.cannon_x = 70;
    game.fire_handler();
    EXPECT_EQ(game.shot_active, 1);
    EXPECT_EQ(game.shot_x, 70);
    EXPECT_EQ(game.shot_y, 434);
    EXPECT_EQ(game.shot_draw, "BM 70, 434 C12 X");
    EXPECT_EQ(game.shot_erase, "BM 70, 434 C0 X");
    game.cannon_x = 100;
    game.fire_handler();  // one shot at a time
    EXPECT_EQ(game.shot_x, 70);
}

TEST_F(ShotTest, BandsAreStrict) {
    game.pass_y = 130;
    for (int r = 1; r <= 5; ++r) {
        const int row_y = 130 + 13 * (r - 1);
        for (const auto& [y, in] : {std::pair{row_y, false}, {row_y + 1, true}, {row_y + 11, true}, {row_y + 12, false}}) {
            game.shot_y = y;
            EXPECT_EQ(game.shot_in_band(r), in) << "row " << r << " y " << y;
        }
    }
}

TEST_F(ShotTest, ColumnWindowsOfRowsOneAndTwo) {
    const struct {
        int row, x;
        bool hit;
    } cases[] = {{1, 97, false}, {1, 98, true}, {1, 108, true}, {1, 109, false},
                 {2, 94, false}, {2, 95, true}, {2, 107, true}, {2, 108, false},
                 {5, 98, true},  {5, 109, false}};
    for (const auto& c : cases) {
        wave_ready();
        game.score = 0;
        at_column_100();
        shot_at(c.x, 130 + 13 * (c.row - 1) + 5);
        game.row_hit_check(c.row);
        EXPECT_EQ(game.alien_alive[c.row][5], c.hit ? 0 : 1) << "row " << c.row << " x " << c.x;
        EXPECT_EQ(game.shot_active, c.hit ? 0 : 1);
        EXPECT_EQ(game.score, c.hit ? (c.row == 1 ? 30 : c.row == 2 ? 20 : 10) : 0);
        EXPECT_EQ(game.march_delay, c.hit ? 14765 : 15000);
        EXPECT_EQ(game.alien_countdown, c.hit ? 57 : 58);
    }
}

TEST_F(ShotTest, HitShowsTheExplosionForItsWaitAtTheColumnsX) {
    at_column_100();
    shot_at(100, 150);
    const Nanos start = platform.now();
    int blast_pixels = 0;
    look_at(start + 5 * kMs, [&] { blast_pixels = count(2, 97, 143, 108, 151); });
    game.row_hit_check(2);
    EXPECT_GT(blast_pixels, 20);                 // the explosion in the row's colour
    EXPECT_EQ(game.blast_draw, "BM 100, 143 C2 X");  // at the column's x, also for row 2
    EXPECT_EQ(count(2, 90, 140, 115, 155), 0);    // and gone after its wait
    EXPECT_EQ(platform.now() - start, 750 * kCountDuration);
    EXPECT_EQ(text_at(27, 56, 4), " 20 ");
}

TEST_F(ShotTest, AShotDestroysOneAlienAndAHitCanComeInTheErasePass) {
    // Below row 5 of column 1 as the draw pass begins: by the time it is in the band the
    // draw pass has moved on, and the erase pass finds it there.
    shot_at(23, 194);
    game.draw_pass();
    EXPECT_EQ(game.alien_alive[5][1], 1);
    game.erase_pass();
    EXPECT_EQ(game.alien_alive[5][1], 0);
    EXPECT_EQ(game.score, 10);
    int dead = 0;
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 11; ++c) dead += game.alien_alive[r][c] == 0;
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(game.shot_active, 0);
    for (int i = 0; i < 20; ++i) ASSERT_FALSE(step());
    EXPECT_EQ(game.score, 10);
}

TEST_F(ShotTest, MarchDelayShrinksWithEveryHit) {
    for (int n = 1; n <= 55; ++n) {
        at_column_100();
        game.alien_alive[1][5] = 1;
        shot_at(100, 135);
        game.row_hit_check(1);
    }
    EXPECT_EQ(game.march_delay, 2075);
    EXPECT_EQ(game.alien_countdown, 3);
}

TEST_F(ShotTest, ShotsClimbThroughBunkersLeavingAChannel) {
    shot_at(60, 434);
    for (int i = 0; i < 3; ++i) ASSERT_FALSE(step());
    EXPECT_EQ(at(60, 415), 0);
    EXPECT_EQ(at(61, 415), 0);
    EXPECT_EQ(at(62, 415), 6);
    EXPECT_EQ(game.bunker_cell_top[3], 394);
}

}  // namespace
}  // namespace zym::testing
