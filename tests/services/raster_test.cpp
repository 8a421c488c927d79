/*
 * Draws on a Raster and compares the pixels read back with sets, counts or single points worked
 * out by hand. Lines, boxes, circles, flood fills and text cells are checked inside the screen,
 * and several of them across its edges and far outside it. The raster keeps its pen, drawing
 * colour, text cursor and record of changed rows between calls. Tests that compare several
 * drawings therefore reopen the screen in between, and the test of changed rows empties that
 * record before the drawing it measures.
 */
#include "services/raster.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "services/errors.hpp"
#include "services/glyphs.hpp"

namespace zym {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Collects the coordinates of one colour in a set, so results compare equal whatever order the
// pixels were drawn in.
Pixels pixels_of(const Raster& r, int colour) {
    Pixels out;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (r.at(x, y) == colour) out.insert({x, y});
    return out;
}

// Starts a test with an open, cleared screen. Tests that need a closed raster or a small work list
// make their own.
class RasterTest : public ::testing::Test {
protected:
    void SetUp() override { r.open_screen(); }
    Raster r;
};

// What a back end converts and shows: the rows each drawing wrote, and the columns
// written in any of them, cut at the screen's edges.
TEST_F(RasterTest, DrawingMarksTheRowsAndColumnsItWrote) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture anything and get the
        // raster as their argument.
        void (*draw)(Raster&);
        // Half-open spans: {100, 101} is row 100 alone. Rows with a gap between them stay separate
        // spans.
        std::vector<std::pair<int, int>> rows;
        // One half-open span covering the columns of all the rows together. For the two sprites it
        // runs from 20 to 306, although neither row is written between 26 and 299.
        std::pair<int, int> columns;
    };
    const Case cases[] = {
        {"a line", [](Raster& r) { r.draw_line(20, 100, 35, 100, 4); }, {{100, 101}}, {20, 36}},
        {"a steep line", [](Raster& r) { r.draw_line(13, 20, 10, 10, 4); }, {{10, 21}}, {10, 14}},
        {"a line across the screen", [](Raster& r) { r.draw_line(-100, 50, 2000000000, 50, 4); }, {{50, 51}}, {0, 640}},
        {"a circle", [](Raster& r) { r.draw_circle(100, 100, 5, 4); }, {{95, 106}}, {95, 106}},
        {"a box cut at the corner", [](Raster& r) { r.fill_box(600, 470, 700, 500, 2); }, {{470, 480}}, {600, 640}},
        {"text", [](Raster& r) { r.set_text_cursor(2, 3); r.write_text("AB"); }, {{16, 32}}, {16, 32}},
        {"a fill inside an outline",
         [](Raster& r) {
             r.draw_box(50, 60, 58, 64, 15);
             // Drops the rows of the outline, so that just the fill is measured: the inside of the
             // box, rows 61 to 63 and columns 51 to 57.
             r.take_changed_rows();
             r.flood_fill(54, 62, 3, 15);
         },
         {{61, 64}}, {51, 58}},
        {"two sprites apart",
         [](Raster& r) {
             r.draw_line(20, 10, 25, 10, 4);
             r.draw_line(300, 400, 305, 400, 4);
         },
         {{10, 11}, {400, 401}}, {20, 306}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.open_screen();
        // Taking the rows also clears the record, so nothing from before this point shows up in
        // the result for the drawing.
        r.take_changed_rows();
        c.draw(r);
        const ChangedRows changed = r.take_changed_rows();
        std::vector<std::pair<int, int>> rows;
        for (const RowSpan span : changed.spans()) rows.emplace_back(span.first, span.end);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(std::make_pair(changed.columns().first, changed.columns().end), c.columns);
    }
}

TEST_F(RasterTest, OpenScreenClearsAndPlacesPenInTheCentre) {
    // Leaves something on the screen for the reopening to clear.
    r.fill_box(0, 0, 639, 479, 3);
    r.open_screen();
    EXPECT_TRUE(pixels_of(r, 3).empty());
    EXPECT_EQ(r.pen().x, 320);
    EXPECT_EQ(r.pen().y, 240);
    EXPECT_EQ(r.drawing_colour(), 15);
}

TEST_F(RasterTest, FillBoxCutsCornersOutsideTheScreen) {
    // Both corners belong to the box, so (640,480) lies one pixel outside the screen and has to be
    // cut.
    r.fill_box(0, 0, 640, 480, 5);
    EXPECT_EQ(pixels_of(r, 5).size(), 640u * 480u);
    r.fill_box(20, 10, 10, 5, 2);  // corners in either order
    // Columns 10 to 20 and rows 5 to 10, ends included.
    EXPECT_EQ(pixels_of(r, 2).size(), 11u * 6u);
    EXPECT_EQ(r.at(10, 5), 2);
    EXPECT_EQ(r.at(20, 10), 2);
}

TEST_F(RasterTest, LinePixelsDoNotDependOnTheOrderOfTheEnds) {
    struct Case {
        int x1, y1, x2, y2;
        Pixels expected;
    };
    const Case cases[] = {
        {0, 0, 4, 1, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {5, 9, 5, 7, {{5, 7}, {5, 8}, {5, 9}}},
        {2, 2, 2, 2, {{2, 2}}},
        {0, 4, 4, 0, {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}},
    };
    for (const Case& c : cases) {
        // Draws the line from either end and expects the same set. In the first case the step in y
        // must fall between x 0 and 1 both times. A line that simply walked from the end it was
        // given could put it next to x 4 the other way round.
        for (const bool reversed : {false, true}) {
            r.open_screen();
            if (reversed)
                r.draw_line(c.x2, c.y2, c.x1, c.y1, 9);
            else
                r.draw_line(c.x1, c.y1, c.x2, c.y2, 9);
            EXPECT_EQ(pixels_of(r, 9), c.expected) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
        }
    }
}

TEST_F(RasterTest, SteepLineSetsOnePixelPerRow) {
    r.draw_line(45, 40, 65, 84, 4);
    const Pixels drawn = pixels_of(r, 4);
    // Rows 40 to 84 are 45 rows. With 45 pixels and 45 different rows, no row can have two pixels
    // or none.
    EXPECT_EQ(drawn.size(), 45u);
    std::set<int> rows;
    for (const auto& [x, y] : drawn) rows.insert(y);
    EXPECT_EQ(rows.size(), 45u);
    EXPECT_EQ(*rows.begin(), 40);
    EXPECT_EQ(*rows.rbegin(), 84);
    EXPECT_EQ(r.pen().x, 65);
    EXPECT_EQ(r.pen().y, 84);
}

TEST_F(RasterTest, LinesAreCutAtTheEdgesAndColoursAboveFifteenAreWhite) {
    // Colour 99 is drawn and remembered as 15, and of the 14 pixels from x -10 to 3 the last four
    // are on the screen.
    r.draw_line(-10, 5, 3, 5, 99);
    EXPECT_EQ(pixels_of(r, 15), (Pixels{{0, 5}, {1, 5}, {2, 5}, {3, 5}}));
    EXPECT_EQ(r.drawing_colour(), 15);
    r.draw_box(630, 470, 700, 500, 6);
    EXPECT_EQ(r.at(639, 470), 6);
    EXPECT_EQ(r.at(630, 479), 6);
    // Colours too high are brought down to 15, but a negative one is an error.
    EXPECT_THROW(r.draw_line(0, 0, 1, 1, -1), FatalError);
}

TEST_F(RasterTest, BoxCornersOffTheScreenAreBroughtToItsEdges) {
    r.draw_box(-10, -20, 700, 500, 6);
    for (const auto& [x, y] : {std::pair{0, 240}, {639, 240}, {320, 0}, {320, 479}, {0, 0}, {639, 479}})
        EXPECT_EQ(r.at(x, y), 6) << x << "," << y;
    // Two full rows of 640 and two columns of 478, since the corner pixels are already in the
    // rows. A box whose sides were simply cut off would show nothing here.
    EXPECT_EQ(pixels_of(r, 6).size(), 2u * 640 + 2u * 478);
    EXPECT_EQ(r.pen().x, 700);  // the pen still goes to the second corner as given
    EXPECT_EQ(r.pen().y, 500);
}

TEST_F(RasterTest, LinesToFarPointsHaveTheirPixelsOnTheScreen) {
    const struct {
        int x1, y1, x2, y2;
        // Lambdas called on the spot build the long sets. The line at x -4000000 misses the screen
        // and expects an empty one, and the last line rises so slowly that it is still in row 0 at
        // x 639.
        Pixels expected;
    } cases[] = {
        {-5000000, 100, 5000000, 100, [] { Pixels p; for (int x = 0; x < 640; ++x) p.insert({x, 100}); return p; }()},
        {-3000000, -3000000, 3000000, 3000000, [] { Pixels p; for (int i = 0; i < 480; ++i) p.insert({i, i}); return p; }()},
        {5, -4000000, 5, 4000000, [] { Pixels p; for (int y = 0; y < 480; ++y) p.insert({5, y}); return p; }()},
        {-4000000, 3, -4000000, 9, {}},
        {0, 0, 4000000, 1, [] { Pixels p; for (int x = 0; x < 640; ++x) p.insert({x, 0}); return p; }()},
    };
    for (const auto& c : cases) {
        r.open_screen();
        r.draw_line(c.x1, c.y1, c.x2, c.y2, 7);
        EXPECT_EQ(pixels_of(r, 7), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    // The same line from far away and from where it enters the screen: the same pixels.
    r.open_screen();
    // The slope is one half and the line passes through (0,0). Halves go to the higher row: x 1
    // gives 0.5 and is drawn at y 1, x 639 gives 319.5 and is drawn at 320.
    r.draw_line(-2000000, -1000000, 2000000, 1000000, 7);
    const Pixels far = pixels_of(r, 7);
    EXPECT_EQ(far.size(), 640u);
    EXPECT_TRUE(far.count({0, 0}) && far.count({1, 1}) && far.count({2, 1}) && far.count({639, 320}));
}

TEST_F(RasterTest, FloodFillStaysInsideAnOutlineOfDiagonals) {
    // A diamond of 45-degree lines: 4-connected spreading cannot slip between its pixels.
    r.draw_line(100, 50, 130, 80, 4);
    // Each side begins where the one before it ended, so the corners are shared and the outline
    // has no gap.
    r.draw_line(130, 80, 100, 110, 4);
    r.draw_line(100, 110, 70, 80, 4);
    r.draw_line(70, 80, 100, 50, 4);
    r.flood_fill(100, 80, 2, 4);
    EXPECT_EQ(r.at(100, 80), 2);
    // The pixel just below the top corner (100,50) is the narrowest part of the inside, and the
    // fill must reach it. The points checked after it lie outside.
    EXPECT_EQ(r.at(100, 51), 2);
    EXPECT_EQ(r.at(99, 50), 0);
    EXPECT_EQ(r.at(0, 0), 0);
    EXPECT_EQ(r.at(131, 80), 0);
    EXPECT_EQ(r.pen().x, 100);
    // The paint colour becomes the drawing colour, replacing the 4 the lines were drawn with.
    EXPECT_EQ(r.drawing_colour(), 2);
}

// A fill that starts on the border colour or off the screen returns quietly: nothing is painted
// and no error is raised.
TEST_F(RasterTest, FloodFillOnTheBorderColourPaintsNothing) {
    r.fill_box(10, 10, 20, 20, 1);
    r.flood_fill(15, 15, 1, 1);  // already colour 1, and 1 is the border
    r.flood_fill(15, 15, 7, 1);  // on the border colour, p differs
    EXPECT_TRUE(pixels_of(r, 7).empty());
    r.flood_fill(-1, 5, 7, 1);   // outside the screen
    EXPECT_TRUE(pixels_of(r, 7).empty());
}

TEST_F(RasterTest, FloodFillWithPaintEqualToBorderFillsTheRegion) {
    r.draw_box(10, 10, 30, 30, 3);
    r.flood_fill(20, 20, 3, 3);
    // The inside is 19 by 19 and the outline has the same colour, so the whole square from 10 to
    // 30 is counted. Pixels already painted look like border here, and the fill must still cover
    // the region.
    EXPECT_EQ(pixels_of(r, 3).size(), 21u * 21u);
}

TEST_F(RasterTest, BandOfPaintColourStopsTheFill) {
    r.draw_box(10, 10, 30, 30, 4);
    // Reaches both sides of the box, so the fill has no way round it. Pixels in the paint colour
    // stop the spreading just as the border does.
    r.draw_line(11, 20, 29, 20, 2);  // a band already in the paint colour
    r.flood_fill(20, 15, 2, 4);
    EXPECT_EQ(r.at(20, 12), 2);
    EXPECT_EQ(r.at(20, 25), 0);  // below the band: not reached
}

TEST_F(RasterTest, ADottedFillOfTheWholeScreenHasRoomForItsWork) {
    // Border dots in every other column of every other row: each row between them opens
    // 320 branches into the dotted rows on both sides.
    for (int y = 1; y < kScreenHeight; y += 2)
        for (int x = 0; x < kScreenWidth; x += 2) r.draw_line(x, y, x, y, 4);
    r.flood_fill(1, 0, 2, 4);
    // The dots take 320 columns in 240 rows. Every other pixel must be painted, which shows that
    // no waiting branch was lost.
    EXPECT_EQ(pixels_of(r, 2).size(), 640u * 480 - 320u * 240);
}

TEST(RasterLimits, ExhaustedFloodWorkListStopsWithOutOfMemory) {
    // The argument keeps the flood's work list very small. A raster made without it has room for
    // the dotted screen in the test above.
    Raster small(8);
    small.open_screen();
    // A comb: every other column below row 0 is border, so one run opens many branches.
    for (int x = 1; x < kScreenWidth; x += 2) small.draw_line(x, 1, x, 40, 4);
    try {
        small.flood_fill(0, 0, 2, 4);
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "Out of memory");
    }
}

TEST_F(RasterTest, CircleOfRadiusFivePlotsTheStatedOctant) {
    r.draw_circle(524, 448, 5, 14);
    Pixels expected;
    // One octant as offsets from the centre. Both signs and the swap of x and y give the other
    // seven. Points that coincide, such as (0,5) with either sign of x or (3,4) swapped with
    // (4,3), fall together in the set and leave 28 pixels.
    for (const auto& [x, y] : {std::pair{0, 5}, {1, 5}, {2, 5}, {3, 4}, {4, 3}})
        for (const int sx : {-1, 1})
            for (const int sy : {-1, 1}) {
                expected.insert({524 + sx * x, 448 + sy * y});
                expected.insert({524 + sx * y, 448 + sy * x});
            }
    EXPECT_EQ(pixels_of(r, 14), expected);
    EXPECT_EQ(r.pen().x, 524);
}

TEST(NumberText, SignThenDigits) {
    // A number that isn't negative gets a blank where the minus sign would be, so " 20" and "-5"
    // both begin with a sign position.
    const std::pair<double, const char*> cases[] = {
        {0, " 0"}, {20, " 20"}, {15000, " 15000"}, {-5, "-5"}, {9999999, " 9999999"}, {1.5, " 1.5"}};
    for (const auto& [v, text] : cases) EXPECT_EQ(number_text(v), text);
}

TEST_F(RasterTest, TextCellsShowGlyphsWhiteOnBlack) {
    // Fills the background with colour 4, so that a cell's black pixels can be told from pixels
    // the text never touched.
    r.fill_box(0, 0, 639, 479, 4);
    // Row and column count from 1 and a cell is 8 by 16 pixels, so row 2, column 3 starts at x 16,
    // y 16.
    r.set_text_cursor(2, 3);
    r.write_text("A");
    for (int gy = 0; gy < 16; ++gy)
        for (int gx = 0; gx < 8; ++gx)
            EXPECT_EQ(r.at(16 + gx, 16 + gy), (kGlyphs['A'][gy] >> (7 - gx)) & 1 ? 15 : 0);
    EXPECT_EQ(kGlyphs['A'][3], 0x38);  // the code page 437 "A"
    // Writing ends the line: the cursor goes to column 1 of the next row.
    EXPECT_EQ(r.cursor_row(), 3);
    EXPECT_EQ(r.cursor_column(), 1);
}

TEST_F(RasterTest, WriteNumberAddsABlankAfterTheDigits) {
    r.fill_box(0, 0, 639, 479, 4);
    // Column 57 starts at x 448 and three cells end at 471. The checks look at the pixel just
    // before, the first, the last and the one just after.
    r.set_text_cursor(27, 57);
    r.write_number(0);  // a blank, "0", a blank: three cells
    EXPECT_EQ(r.at(56 * 8 - 1, 26 * 16), 4);
    EXPECT_EQ(r.at(56 * 8, 26 * 16), 0);
    EXPECT_EQ(r.at(59 * 8 - 1, 26 * 16), 0);
    EXPECT_EQ(r.at(59 * 8, 26 * 16), 4);
    r.set_text_cursor(20, 1);
    // A blank, five digits and a blank take x 0 to 55, so x 56 keeps the old colour.
    r.write_number(15000);  // seven cells
    EXPECT_EQ(r.at(7 * 8 - 1, 19 * 16), 0);
    EXPECT_EQ(r.at(7 * 8, 19 * 16), 4);
}

TEST_F(RasterTest, PauseTextFillsColumnsFortyNineToSeventyEight) {
    r.fill_box(0, 0, 639, 479, 4);
    r.set_text_cursor(8, 49);
    // The text has 30 characters with its outer blanks. From column 49 they cover x 384 to 623,
    // and the blanks must black out their cells too.
    r.write_text("  F2 = Continue / F10 = Quit  ");
    EXPECT_EQ(r.at(48 * 8 - 1, 7 * 16), 4);
    EXPECT_EQ(r.at(48 * 8, 7 * 16), 0);
    EXPECT_EQ(r.at(78 * 8 - 1, 7 * 16), 0);
    EXPECT_EQ(r.at(78 * 8, 7 * 16), 4);
    EXPECT_EQ(r.cursor_row(), 9);
    EXPECT_EQ(r.cursor_column(), 1);
}

TEST(RasterErrors, IllegalFunctionCalls) {
    // Never opened, so drawing and writing must both be refused.
    Raster closed;
    EXPECT_THROW(closed.draw_line(0, 0, 1, 1, 1), FatalError);
    EXPECT_THROW(closed.write_text("x"), FatalError);
    Raster r;
    r.open_screen();
    // Each pair is one step outside the grid of 30 rows and 80 columns that 16 by 8 pixel cells
    // give on this screen.
    for (const auto& [row, column] : {std::pair{0, 1}, {31, 1}, {1, 0}, {1, 81}}) {
        try {
            r.set_text_cursor(row, column);
            FAIL() << row << "," << column;
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), "Illegal function call");
        }
    }
}

}  // namespace
}  // namespace zym
