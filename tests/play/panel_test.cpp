// The panel's figures and the bonus cannons.
#include "support/game_fixture.hpp"

namespace zym::testing {
namespace {

// Runs panel_refresh with chosen scores and reads back the text and icon pixels it leaves. The
// refresh prints the score, shows it in the best place once it reaches high_score, and gives at
// most one bonus cannon per call. The tests preset bonus_lives_given or the lives to reach a
// particular award.
class PanelTest : public GameTest {
protected:
    void SetUp() override { wave_ready(); }
};

TEST_F(PanelTest, ScoreColumnsKeepTheLastDigitInColumnFiftyEight) {
    game.high_score = 999999;
    const struct {
        int score, first;
        const char* text;
    } cases[] = {{0, 57, " 0 "}, {90, 56, " 90 "}, {150, 55, " 150 "}, {1000, 54, " 1000 "}, {10000, 53, " 10000 "}};
    for (const auto& c : cases) {
        game.score = c.score;
        // Marks both awards as given, so that the 10000 case adds no cannon.
        game.bonus_lives_given = 2;
        game.panel_refresh();
        // The text has a space on either side: " 90 " from column 56 puts the 9 in 57 and the 0 in
        // 58.
        EXPECT_EQ(text_at(27, c.first, static_cast<int>(std::string(c.text).size())), c.text) << c.score;
        EXPECT_EQ(game.print_shift, 0);
    }
}

TEST_F(PanelTest, RunningScoreShowsInTheBestPlaceOnceItReachesIt) {
    game.high_score = 150;
    program_scene();
    EXPECT_EQ(text_at(27, 70, 5), " 150 ");
    const std::pair<int, const char*> cases[] = {{140, " 150 "}, {150, " 150 "}, {160, " 160 "}};
    for (const auto& [score, shown] : cases) {
        game.score = score;
        game.panel_refresh();
        EXPECT_EQ(text_at(27, 70, 5), shown) << score;
    }
    EXPECT_EQ(game.high_score, 150);  // the refresh never raises it
}

TEST_F(PanelTest, WithTheCodeTheBestPlaceKeepsWhatTheSceneShowed) {
    game.high_score = 150;
    program_scene();
    // Without this flag the 500 would replace the 150 on the panel.
    game.cheat_used = 1;
    game.score = 500;
    game.panel_refresh();
    EXPECT_EQ(text_at(27, 70, 5), " 150 ");
}

TEST_F(PanelTest, BonusCannonsAboveFiveThousandAndFifteenThousand) {
    game.lives = 3;
    // Clears the icon area, so that icons found later must come from the refresh.
    svc.fill_box(375, 327, 630, 354, 0);
    game.score = 5000;
    game.panel_refresh();
    EXPECT_EQ(game.bonus_lives_given, 0);
    game.score = 5001;
    game.panel_refresh();
    EXPECT_EQ(game.bonus_lives_given, 1);
    EXPECT_EQ(game.lives, 4);
    // The icons show the reserve, one fewer than the lives: 4 lives give three.
    for (const int x : {480, 540, 600}) EXPECT_EQ(at(x, 336), 10) << x;
    EXPECT_EQ(at(592, 119), 10);  // the bonus line now says 15000
    game.score = 15000;
    game.panel_refresh();
    EXPECT_EQ(game.bonus_lives_given, 1);
    game.score = 15001;
    game.panel_refresh();  // with four cannons the award is used up, no cannon added
    EXPECT_EQ(game.bonus_lives_given, 2);
    EXPECT_EQ(game.lives, 4);
    game.score = 99999;
    game.panel_refresh();
    EXPECT_EQ(game.bonus_lives_given, 2);
}

TEST_F(PanelTest, BothAwardsNeverComeInOneRefreshAndIconsFollowTheLives) {
    game.lives = 1;
    game.score = 20000;
    game.panel_refresh();
    // 20000 is past both thresholds, but one call gives only the first award; the second needs
    // another refresh.
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(at(480, 336), 10);
    EXPECT_EQ(at(540, 336), 0);
    EXPECT_EQ(at(600, 336), 0);
    game.panel_refresh();
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(at(540, 336), 10);
    EXPECT_EQ(at(600, 336), 0);
}

TEST_F(PanelTest, ABonusCannonFromNoLivesShowsNoReserve) {
    game.lives = 0;  // a game F2 started during a game over
    game.score = 5001;
    game.panel_refresh();
    EXPECT_EQ(game.lives, 1);
    // One life leaves 1 - 1 = 0 icons. Each box is 14 by 9 pixels, the cannon's full size.
    for (const int x : {480, 540, 600}) EXPECT_EQ(count(10, x - 6, 336, x + 7, 344), 0) << x;
}

}  // namespace
}  // namespace zym::testing
