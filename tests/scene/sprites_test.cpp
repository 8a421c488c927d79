// Every sprite's pixels, drawn through its shape text, against its picture.
#include <vector>

#include "scene/shapes.hpp"
#include "support/game_fixture.hpp"

namespace zym::testing {
namespace {

// The dots and X's in rows are a map of the drawn shape, one character per pixel. Row 0 lies on
// the pen's starting y, and start_column says which character of that row sits under the pen's
// starting x.
struct Picture {
    const char* name;
    const char* shape;
    int start_column;  // 1-based column of the pen's start in the first row
    std::vector<const char*> rows;
};

const Picture kPictures[] = {
    {"alien_top_frame1", shapes::kAlienTopFrame1, 3,
     {"..XXXXXXX..", ".XXXXXXXXX.", "XXX.XXX.XXX", "XXX.XXX.XXX", "XXXXXXXXXXX", "...X...X...", "..X.....X..",
      ".X.......X.", "X.........X"}},
    {"alien_top_frame2", shapes::kAlienTopFrame2, 3,
     {"..XXXXXXX..", ".XXXXXXXXX.", "XXX.XXX.XXX", "XXX.XXX.XXX", "XXXXXXXXXXX", "...X...X...", "..X.....X..",
      "...X...X...", "....X.X...."}},
    {"alien_mid_frame1", shapes::kAlienMidFrame1, 5,
     {"....XXXXX....", "...XXXXXXX...", "XXXX.XXX.XXXX", "X..XXXXXXX..X", "X..XXXXXXX..X", "....X...X....",
      "...X.....X...", "....X...X....", ".....X.X....."}},
    {"alien_mid_frame2", shapes::kAlienMidFrame2, 5,
     {"X...XXXXX...X", "X..XXXXXXX..X", "XXXX.XXX.XXXX", "...XXXXXXX...", "...XXXXXXX...", "....X...X....",
      "...X.....X...", "..X.......X..", ".X.........X."}},
    {"alien_low_frame1", shapes::kAlienLowFrame1, 3,
     {"..XXXXXXX..", ".XXXXXXXXX.", "XXX.XXX.XXX", "XXX.XXX.XXX", ".XXXXXXXXX.", "..XXX.XXX..", "...XXXXX...",
      "..X.....X..", ".X.......X."}},
    {"alien_low_frame2", shapes::kAlienLowFrame2, 3,
     {"..XXXXXXX..", ".XXXXXXXXX.", "XXX.XXX.XXX", "XXX.XXX.XXX", ".XXXXXXXXX.", "..XXXXXXX..", "...XXXXX...",
      "..X.....X..", "...X...X..."}},
    {"mystery_shape", shapes::kMystery, 6,
     {".....XXXXXXXXXXXXXXX.....", "..XXXXXXXXXXXXXXXXXXXXX..", ".XXXXXXXXXXXXXXXXXXXXXXX.",
      "XXXXXXXXXXXXXXXXXXXXXXXXX", "XXXXXXXX..XXXXX..XXXXXXXX", "XXXXXXXXXXXXXXXXXXXXXXXXX",
      ".XXXXXXXXXXXXXXXXXXXXXXX.", "..XXXXX....XXX....XXXXX.."}},
    {"cannon_shape", shapes::kCannon, 7,
     {"......XX......", "......XX......", ".....XXXX.....", "....XXXXXX....", ".XXXXXXXXXXXX.", "XXXXXXXXXXXXXX",
      "XXXXXXXXXXXXXX", "XXXXXXXXXXXXXX", "XXXXXXXXXXXXXX"}},
    {"shot_shape", shapes::kShot, 1, {"XX", "XX", ".X", "X.", ".X", "X."}},
    {"bomb_shape", shapes::kBomb, 1, {"X.", ".X", "X.", ".X", "X.", ".X"}},
    {"blast_shape", shapes::kBlast, 4,
     {"...X..X.....", "..X..X...X..", "...X.XX.X...", "....XXXX..X.", "X.XXXXXXXX.X", ".X..XXXX....",
      "...X.XX.X...", "..X...X..X..", ".....X......"}},
};

class SpriteTest : public GameTest {};

// Each shape is drawn twice from the same absolute position, first in colour 4 and then in colour
// 0, so the second pass must hit exactly the pixels of the first.
TEST_F(SpriteTest, EveryShapeDrawsItsPictureAndErasesCleanly) {
    for (const Picture& picture : kPictures) {
        // The counts below span the full 640 x 480 screen, so they hold only if nothing besides
        // this shape is on it.
        svc.open_screen();
        std::string shape = picture.shape;
        const int x = 200, y = 200;
        game.draw_shape("BM" + number_text(x) + "," + number_text(y) + " C4 X", shape);
        // Screen x of the picture's first column: alien_mid_frame1 starts in column 5, so left is
        // 200 - 4 = 196 and its first X, at index 4, falls on x = 200.
        const int left = x - (picture.start_column - 1);
        int drawn = 0;
        for (std::size_t r = 0; r < picture.rows.size(); ++r)
            for (int c = 0; picture.rows[r][c]; ++c) {
                const bool lit = picture.rows[r][c] == 'X';
                drawn += lit;
                EXPECT_EQ(at(left + c, y + static_cast<int>(r)), lit ? 4 : 0)
                    << picture.name << " row " << r << " column " << c;
            }
        // The loop above checks only the picture's own rectangle; an equal count over the whole
        // screen rules out stray pixels of colour 4 elsewhere.
        EXPECT_EQ(count(4, 0, 0, 639, 479), drawn) << picture.name << ": pixels outside its picture";
        game.draw_shape("BM" + number_text(x) + "," + number_text(y) + " C0 X", shape);
        EXPECT_EQ(count(0, 0, 0, 639, 479), 640 * 480) << picture.name;
    }
}

TEST_F(SpriteTest, BunkerIsASlabWithCutCornersAndAnArch) {
    std::string bunker = shapes::kBunker;
    game.draw_shape("BM40,400 C6 X", bunker);
    // BF2 moves the pen two steps down and right without drawing, from where the outline left it;
    // P6,6 then fills from there with colour 6 up to a border of colour 6.
    svc.run_draw_string("BF2 P6,6");
    EXPECT_EQ(at(36, 404), 6);
    EXPECT_EQ(at(36, 403), 0);  // the cut corner
    EXPECT_EQ(at(86, 430), 6);
    EXPECT_EQ(at(60, 425), 6);  // the arch's top edge
    // The arch's opening is 29 columns (47 to 75) by 5 rows (426 to 430), 145 pixels, and reaches
    // the bottom row.
    EXPECT_EQ(count(0, 47, 426, 75, 430), 29 * 5);
    // The box of 51 x 31 = 1581 pixels loses the 145 of the arch and 10 at each upper corner, cut
    // by 4, 3, 2 and 1 pixels in rows 400 to 403, leaving 1416.
    EXPECT_EQ(count(6, 36, 400, 86, 430), 51 * 31 - 29 * 5 - 2 * (1 + 2 + 3 + 4));
}

}  // namespace
}  // namespace zym::testing
