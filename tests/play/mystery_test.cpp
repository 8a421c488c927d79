// The mystery ship: its window at the top, the bonus figures and their erase boxes.
#include "support/game_fixture.hpp"

namespace zym::testing {
namespace {

class MysteryTest : public GameTest {
protected:
    void SetUp() override { wave_ready(); }
    // Sets the generator so that the next bonus sequence draws `bonus`.
    void next_bonus(int bonus) {
        for (;;) {
            Random probe = game.random;
            const float r1 = probe.next(), r2 = probe.next();
            const int drawn = r2 > 0.77f ? 150 : r1 < 0.77f ? 100 : 50;
            if (drawn == bonus) return;
            game.random.next();
        }
    }
    void ship_at(int x) {
        game.mystery_active = 1;
        game.mystery_x = x;
    }
};

TEST_F(MysteryTest, WindowAtTheTopIsExclusive) {
    for (const auto& [x, hit] : {std::pair{95, false}, {96, true}, {118, true}, {119, false}}) {
        wave_ready();
        game.score = 0;
        ship_at(100);
        shot_at(x, 119);
        game.shot_top_check();
        EXPECT_EQ(game.score > 0, hit) << x;
        EXPECT_EQ(game.mystery_active, hit ? 0 : 1) << x;
        EXPECT_EQ(game.shot_active, 0);
        EXPECT_EQ(game.shot_x, 0);
        EXPECT_EQ(game.shot_y, 0);
    }
}

TEST_F(MysteryTest, NoShipNoBonus) {
    shot_at(100, 119);
    game.shot_top_check();
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.mystery_timer, 0);
}

TEST_F(MysteryTest, BonusFiguresAndTheirEraseBoxes) {
    const struct {
        int bonus;
        std::vector<std::pair<int, int>> lit;   // pixels of the figure, from x
        std::vector<std::pair<int, int>> dark;  // pixels it leaves alone, from x
        int erase_left, erase_right;
    } cases[] = {
        {50, {{5, 118}, {0, 120}, {5, 126}, {0, 128}, {7, 118}, {12, 128}}, {{5, 120}, {0, 126}, {-1, 123}}, 0, 15},
        {100, {{-1, 118}, {-1, 128}, {1, 118}, {5, 128}, {7, 123}}, {{3, 123}, {0, 123}}, -1, 12},
        {150, {{-1, 123}, {6, 118}, {1, 120}, {6, 126}, {1, 128}, {12, 123}}, {{6, 120}, {1, 126}}, -1, 12},
    };
    for (const auto& c : cases) {
        game.score = 0;
        wave_ready();
        const int x = 200;
        svc.fill_box(x - 5, 116, x + 20, 130, 3);  // to see what the erase box takes
        next_bonus(c.bonus);
        ship_at(x);
        shot_at(x + 3, 119);
        std::vector<std::uint8_t> during;
        look_at(platform.now() + 5 * kMs, [&] {
            during = svc.raster.pixels();
            EXPECT_EQ(game.score, c.bonus);  // added before the figure shows
            EXPECT_EQ(text_at(27, 57, 3), " 0 ");  // the panel shows it only after the wait
        });
        game.shot_top_check();
        ASSERT_FALSE(during.empty());
        for (const auto& [dx, y] : c.lit) EXPECT_EQ(during[y * 640 + x + dx], 15) << c.bonus << ": " << dx << "," << y;
        for (const auto& [dx, y] : c.dark) EXPECT_NE(during[y * 640 + x + dx], 15) << c.bonus << ": " << dx << "," << y;
        EXPECT_EQ(count(0, x + c.erase_left, 118, x + c.erase_right, 128),
                  (c.erase_right - c.erase_left + 1) * 11) << c.bonus;
        EXPECT_EQ(at(x + c.erase_left - 1, 127), 3) << c.bonus;  // below the ship's own erase
        EXPECT_EQ(at(x + c.erase_right + 1, 127), 3) << c.bonus;
        const std::string shown = " " + std::to_string(c.bonus) + " ";
        EXPECT_EQ(text_at(27, c.bonus < 100 ? 56 : 55, static_cast<int>(shown.size())), shown);
        EXPECT_EQ(game.mystery_x, 20);
        EXPECT_EQ(game.mystery_timer, 0);
    }
}

TEST_F(MysteryTest, ShotFiredDuringTheBonusWaitIsLost) {
    game.cannon_x = 150;
    ship_at(100);
    shot_at(105, 119);
    press(platform.now() + 10 * kMs, key::kUp);
    svc.bind_trap(trap::kUp, [this] { game.fire_handler(); });
    game.shot_top_check();
    EXPECT_EQ(game.shot_active, 1);  // fired, but its place is gone
    EXPECT_EQ(game.shot_y, 0);
    game.draw_shot_and_bomb(false);
    EXPECT_EQ(at(150, 434), 12);      // shown where it was fired
    game.draw_shot_and_bomb(true);
    game.advance_shot_and_bomb();     // to y = -1: ended at the top
    EXPECT_EQ(game.shot_active, 0);
    EXPECT_EQ(at(150, 434), 0);
}

TEST_F(MysteryTest, TimerCountsOnlyStepsWithABombAndTheShipCrossesFiveAStep) {
    game.mystery_timer = 113;
    game.bomb_active = 1;
    game.march_x = 100;
    game.mystery_erase = "BM 20,117 C0 X";  // as the passes build them
    game.bomb_draw = "BM 100,300 C14 X";
    game.move_formation();
    EXPECT_EQ(game.mystery_active, 1);
    EXPECT_EQ(game.mystery_x, 20);
    game.move_formation();
    EXPECT_EQ(game.mystery_x, 25);
    game.mystery_x = 340;
    game.move_formation();
    EXPECT_EQ(game.mystery_active, 0);
    EXPECT_EQ(game.mystery_x, 20);
    EXPECT_EQ(game.mystery_timer, 1);  // this step counts again: a bomb is falling
    game.bomb_active = 0;
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 11; ++c) game.alien_alive[r][c] = 0;
    game.move_formation();  // the pick is a dead alien: no count
    EXPECT_EQ(game.mystery_timer, 1);
}

}  // namespace
}  // namespace zym::testing
