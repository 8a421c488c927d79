// The wave change: next height, the best score, the icons, and the next wave.
#include "support/game_fixture.hpp"

namespace zym::testing {
namespace {

class WaveChangeTest : public GameTest {
protected:
    void SetUp() override { wave_ready(); }
};

TEST_F(WaveChangeTest, EachWaveStartsLowerAndTheSeventhIsTheFirstAgain) {
    const std::pair<int, int> cases[] = {{1, 169}, {2, 208}, {3, 247}, {4, 286}, {5, 325}, {6, 130}};
    for (const auto& [wave, height] : cases) {
        game.wave = wave;
        const Nanos start = platform.now();
        EXPECT_EQ(jump_of([&] { game.wave_change(); }), Phase::start_wave);
        EXPECT_EQ(game.formation_y, height) << wave;
        EXPECT_EQ(game.wave, wave == 6 ? 1 : wave + 1);
        EXPECT_EQ(game.input_locked, 0);
        EXPECT_GE(platform.now() - start, 150000 * kCountDuration);
    }
}

TEST_F(WaveChangeTest, BestScoreRisesOnlyWhenBeatenWithoutTheCode) {
    const struct {
        int score, high, cheat, after;
    } cases[] = {{500, 400, 0, 500}, {400, 400, 0, 400}, {500, 400, 1, 400}};
    for (const auto& c : cases) {
        game.score = c.score;
        game.high_score = c.high;
        game.cheat_used = c.cheat;
        jump_of([&] { game.wave_change(); });
        EXPECT_EQ(game.high_score, c.after) << c.score << " " << c.cheat;
    }
}

TEST_F(WaveChangeTest, IconsShowTheCannonsLeftAndTheBonusLineIsBack) {
    game.lives = 2;
    game.march_delay = 2075;  // as fast as a wave gets: the next starts slow again
    game.march_step = -8;
    jump_of([&] { game.wave_change(); });
    EXPECT_EQ(at(480, 336), 10);
    EXPECT_EQ(at(540, 336), 0);
    EXPECT_EQ(at(600, 336), 0);
    EXPECT_EQ(at(385, 114), 15);
    EXPECT_EQ(jump_of([&] { game.start_wave(); }), Phase::march_loop);
    EXPECT_EQ(game.march_delay, 15000);
    EXPECT_EQ(game.march_step, 2);
    EXPECT_EQ(game.formation_y, 169);
}

TEST_F(WaveChangeTest, WithNoLivesLeftTheIconBoxKeepsToTheIconArea) {
    // A game that F2 started during a game over has lives at 0 or below; the box must
    // still spare the word BASES left of the icons.
    game.lives = 1;
    jump_of([&] { game.wave_change(); });
    const std::vector<std::uint8_t> one_life(svc.raster.pixels().begin(), svc.raster.pixels().end());
    for (const int lives : {0, -1}) {
        game.lives = lives;
        game.wave = 1;
        jump_of([&] { game.wave_change(); });
        EXPECT_TRUE(std::equal(one_life.begin(), one_life.end(), svc.raster.pixels().begin())) << lives;
    }
}

}  // namespace
}  // namespace zym::testing
