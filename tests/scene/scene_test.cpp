// The fixed scene and the panel's bonus line.
#include <cstring>

#include "support/game_fixture.hpp"

namespace zym::testing {
namespace {

class SceneTest : public GameTest {};

TEST_F(SceneTest, PlayfieldHoldsOnlyBunkersAndTheCannon) {
    program_scene();
    int other = 0;
    for (int y = 110; y <= 460; ++y)
        for (int x = 10; x <= 365; ++x) other += at(x, y) != 0 && at(x, y) != 6 && at(x, y) != 10;
    EXPECT_EQ(other, 0);
    for (const int x : {40, 124, 208, 295}) {
        EXPECT_EQ(at(x + 2, 402), 6) << x;
        EXPECT_EQ(at(x + 20, 428), 0) << x;  // the arch
    }
    EXPECT_EQ(count(6, 10, 110, 365, 460), 4 * (51 * 31 - 29 * 5 - 20));
    EXPECT_EQ(at(40, 440), 10);
    EXPECT_EQ(game.cannon_x, 40);
    EXPECT_EQ(game.cannon_draw, "BM 40,440 C10 X");
}

TEST_F(SceneTest, EmblemShowsTheFrameBlueWithLitAndShadedEdges) {
    program_scene();
    EXPECT_EQ(at(450, 157), 1);          // the body: the frame's blue
    EXPECT_EQ(at(561, 148), 7);          // right slope, lit
    EXPECT_EQ(at(600, 200), 7);          // right side
    EXPECT_EQ(at(401, 306), 0);          // left leg's outer edge, in shadow
    EXPECT_EQ(at(500, 147), 0);          // top edge
    EXPECT_EQ(at(460, 188), 7);          // window inset: upper edge lit
    EXPECT_EQ(at(460, 206), 0);          // lower edge shaded
    EXPECT_EQ(at(440, 195), 7);
    EXPECT_EQ(at(480, 195), 0);
    EXPECT_EQ(at(540, 188), 7);
    EXPECT_EQ(at(560, 195), 0);
}

TEST_F(SceneTest, PanelWordsIconsAndFrame) {
    program_scene();
    EXPECT_EQ(at(412, 390), 14);  // SCORE
    EXPECT_EQ(at(531, 390), 12);  // HI SCORE
    EXPECT_EQ(at(516, 395), 12);  // the H of HI
    EXPECT_EQ(at(380, 340), 15);  // BASES
    for (const int x : {480, 540, 600}) EXPECT_EQ(at(x, 336), 10) << x;
    EXPECT_EQ(at(5, 300), 1);     // the frame
    EXPECT_EQ(at(524, 443), 14);  // the maker's mark
    EXPECT_EQ(count(0, 375, 110, 630, 127), 256 * 18);  // the bonus box stays empty
}

TEST_F(SceneTest, BestScoreEndsInColumnSeventyThree) {
    const struct {
        int high_score;
        int first_column;
        const char* text;
    } cases[] = {{0, 71, " 0 "}, {150, 70, " 150 "}, {15000, 68, " 15000 "}, {99, 71, " 99 "}};
    for (const auto& c : cases) {
        game.high_score = c.high_score;
        game.score = 0;
        program_scene();
        EXPECT_EQ(text_at(27, c.first_column, static_cast<int>(std::strlen(c.text))), c.text) << c.high_score;
    }
    EXPECT_EQ(svc.raster.cursor_row(), 14);
    EXPECT_EQ(svc.raster.cursor_column(), 52);
}

TEST_F(SceneTest, TitleLettersKeepOneStrokeEndWithoutOutline) {
    program_scene();
    EXPECT_EQ(at(10, 10), 12);  // T: corner keeps the outline
    EXPECT_EQ(at(10, 12), 14);  // its left end shows the fill
    EXPECT_EQ(at(20, 20), 14);
    EXPECT_EQ(at(36, 10), 14);  // H: top of the left stem
    EXPECT_EQ(at(78, 32), 14);  // E: lower right end
    EXPECT_EQ(at(325, 89), 10);  // S: left end of its bottom stroke
    EXPECT_EQ(at(325, 84), 13);
    EXPECT_EQ(at(600, 45), 10);  // its bar to the right edge
    EXPECT_EQ(at(639, 45), 13);
    // Every title letter is filled: no black inside the strokes of Z, Y, M, K.
    for (const auto& [x, y] : {std::pair{30, 45}, {75, 80}, {105, 70}, {290, 67}, {155, 67}, {200, 67}, {245, 67}})
        EXPECT_EQ(at(x, y), 10) << x << "," << y;
}

TEST_F(SceneTest, BonusLineShowsFiveThousandThenFifteenThousand) {
    program_scene();
    game.bonus_lives_given = 0;
    game.draw_bonus_line();
    EXPECT_EQ(game.scratch_n, 564);
    EXPECT_EQ(at(385, 114), 15);  // B
    EXPECT_EQ(at(490, 119), 15);  // a dash
    EXPECT_EQ(at(569, 119), 15);  // the arrow's point
    EXPECT_EQ(at(595, 114), 10);  // 5
    EXPECT_EQ(at(592, 119), 0);   // no 1 yet
    const std::vector<std::uint8_t> once = svc.raster.pixels();
    game.draw_bonus_line();
    EXPECT_EQ(svc.raster.pixels(), once);
    game.bonus_lives_given = 1;
    game.draw_bonus_line();
    EXPECT_EQ(at(592, 119), 10);
}

}  // namespace
}  // namespace zym::testing
