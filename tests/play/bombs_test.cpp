// Bombs in the bunker cells, at the ground and on the cannon; the cannon-loss sequence.
#include "support/game_fixture.hpp"

namespace zym::testing {
namespace {

// Places a bomb by hand at a chosen height and runs one check on it, to see where it stops: in a
// bunker cell, on the cannon or at the ground. A bomb that ends in a bunker or on the ground lets
// the check return, while a lost cannon leaves it by a jump, to the march loop or to the game
// over, and so needs jump_of. The remaining tests run the cannon loss and the bomb launch
// directly. Each starts from a ready wave, and loops whose cases would disturb each other set it
// up again.
class BombTest : public GameTest {
protected:
    void SetUp() override { wave_ready(); }
};

TEST_F(BombTest, CellBoundaries) {
    // Cells are ten pixels wide: x 45 is still in cell 1 and 46 already in cell 2. Cell 0 stands
    // for no cell hit.
    const struct {
        int x, cell;
    } cases[] = {{36, 1}, {45, 1}, {46, 2}, {85, 5}, {86, 0}, {170, 0}, {254, 0}, {341, 0}, {291, 16}, {340, 20}};
    for (const auto& c : cases) {
        wave_ready();
        // Well away from every x tried, so the cannon plays no part.
        game.cannon_x = 200;
        bomb_at(c.x, 395);
        game.bomb_low_check();
        // All twenty tops are checked: the cell hit drops from 394 to 400 and its neighbours must
        // stay as they were.
        for (int i = 1; i <= 20; ++i)
            EXPECT_EQ(game.bunker_cell_top[i], i == c.cell ? 400 : 394) << "x " << c.x << " cell " << i;
        EXPECT_EQ(game.bomb_past_bunkers, c.cell == 0 ? 1 : 0) << c.x;
    }
}

TEST_F(BombTest, ACellTakesFiveBombsAndTheSixthFallsThrough) {
    game.cannon_x = 200;
    for (int n = 1; n <= 5; ++n) {
        bomb_at(60, 395);
        game.bomb_low_check();
        EXPECT_EQ(game.bomb_active, 0) << n;
        EXPECT_EQ(game.bunker_cell_top[3], 394 + 6 * n);
        // Bomb n leaves a black slice 11 pixels wide and 7 high, edges included; for n = 1 it
        // covers x 56 to 66 and y 400 to 406.
        EXPECT_EQ(count(0, 56, 394 + 6 * n, 66, 400 + 6 * n), 11 * 7) << "slice " << n;
    }
    EXPECT_EQ(game.bunker_cell_intact[3], 0);
    bomb_at(60, 395);
    game.bomb_low_check();
    EXPECT_EQ(game.bomb_active, 1);  // falls on; the search repeats each column step
    // The same bomb further down, at the height of the ground; the cannon at 200 is out of its
    // reach.
    bomb_at(60, 441);
    game.bomb_low_check();
    EXPECT_EQ(game.bomb_active, 0);
    EXPECT_EQ(game.lives, 4);
}

TEST_F(BombTest, CannonWindowIsSevenPixelsEachSide) {
    for (const int x : {92, 108, 93, 107}) {
        wave_ready();
        game.cannon_x = 100;
        bomb_at(x, 441);
        // Marks the bunkers as already passed, so the check goes on to the cannon.
        game.bomb_past_bunkers = 1;
        const bool hit = x >= 93 && x <= 107;
        if (hit) {
            // A hit ends in a jump, so the call needs jump_of; a miss returns normally and clears
            // bomb_x.
            EXPECT_EQ(jump_of([&] { game.bomb_low_check(); }), Phase::march_loop) << x;
            EXPECT_EQ(game.lives, 3) << x;
        } else {
            game.bomb_low_check();
            EXPECT_EQ(game.lives, 4) << x;
            EXPECT_EQ(game.bomb_x, 0);
        }
    }
}

TEST_F(BombTest, InvincibleCannonSurvivesButLosesThePixelsUnderTheBomb) {
    game.invincible = 1;
    game.cannon_x = 100;
    game.draw_cannon(10);
    bomb_at(100, 441);
    game.bomb_past_bunkers = 1;
    game.bomb_low_check();
    EXPECT_EQ(game.lives, 4);
    EXPECT_EQ(game.bomb_x, 0);
    EXPECT_EQ(at(101, 440), 10);
    EXPECT_EQ(at(100, 441), 0);  // the bomb's erase image took this pixel of the tip
}

TEST_F(BombTest, CannonLossPaintsRedTakesAnIconWaitsAndPutsANewCannonAtForty) {
    // A mystery ship is put on screen so that the red repaint can be seen to cover it as well as
    // the formation.
    game.mystery_active = 1;
    game.mystery_x = 100;
    game.pass_y = game.formation_y;
    game.cannon_x = 100;
    game.draw_cannon(10);
    const Nanos start = platform.now();
    EXPECT_EQ(jump_of([&] { game.cannon_loss(); }), Phase::march_loop);
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(at(22, 130), 4);    // the formation in red
    EXPECT_EQ(at(100, 117), 4);   // and the ship
    EXPECT_EQ(at(600, 340), 0);   // the last icon is gone
    EXPECT_EQ(at(540, 340), 10);
    EXPECT_EQ(at(40, 440), 10);
    EXPECT_EQ(game.cannon_x, 40);
    EXPECT_EQ(game.input_locked, 0);
    EXPECT_EQ(platform.now() - start, 150000 * kCountDuration);
}

TEST_F(BombTest, LosingTheLastCannonEndsTheGameAtOnce) {
    // The icons stand 60 pixels apart, and the one removed depends on the lives before the loss: 4
    // takes the one at 600, 3 the one at 540, 2 the one at 480.
    for (const auto& [lives, icon] : {std::pair{3, 540}, {2, 480}}) {
        game.lives = lives;
        EXPECT_EQ(jump_of([&] { game.cannon_loss(); }), Phase::march_loop);
        EXPECT_EQ(at(icon, 340), 0) << lives;
    }
    // 0 and below: a game that F2 started during a game over, with no cannon left.
    for (const int lives : {1, 0, -1}) {
        game.lives = lives;
        // A copy of pixel rows 320 to 359, where the icons are, since the raster changes in place;
        // with no cannon left, no icon may be touched.
        const std::vector<std::uint8_t> panel(svc.raster.pixels().begin() + 320 * 640,
                                              svc.raster.pixels().begin() + 360 * 640);
        const Nanos start = platform.now();
        EXPECT_EQ(jump_of([&] { game.cannon_loss(); }), Phase::game_over) << lives;
        // The last loss jumps without the 150000 counts of waiting that an ordinary loss takes.
        EXPECT_EQ(platform.now(), start);
        EXPECT_EQ(game.input_locked, 1);
        EXPECT_TRUE(std::equal(panel.begin(), panel.end(), svc.raster.pixels().begin() + 320 * 640)) << lives;
    }
}

TEST_F(BombTest, LaunchPicksARandomLiveAlienAndSkipsADeadOne) {
    game.march_x = 50;
    game.pass_y = 130;
    // The copy yields the same numbers the launch is about to draw, so the test can predict its
    // choice. The order matters: row first, then column.
    Random copy = game.random;
    const int row = static_cast<int>(copy.next() * 5.0f) + 1, column = static_cast<int>(copy.next() * 11.0f) + 1;
    EXPECT_TRUE(game.bomb_launch());
    // With march_x 50, column 1 gives x 52 and column 11 gives 212; likewise y runs from 155 in
    // row 1 to 207 in row 5.
    EXPECT_EQ(game.bomb_x, 50 - 14 + 16 * column);
    EXPECT_EQ(game.bomb_y, 130 + 12 + 13 * row);
    game.bomb_active = 0;
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 11; ++c) game.alien_alive[r][c] = 0;
    // A dead pick ends the launch without a bomb; drawing again until a live alien came up would
    // never finish here.
    EXPECT_FALSE(game.bomb_launch());
    EXPECT_EQ(game.bomb_active, 0);
}

}  // namespace
}  // namespace zym::testing
