/*
 * Runs short movement texts through the draw-string interpreter and checks what they leave behind:
 * pixels, pen position, drawing colour or the text of the error. Variables reach the interpreter
 * as byte references from the VariableTable, spliced into the text after X or an equals sign and
 * looked up when the text runs. Pen, colour, scale and angle carry over from one run to the next,
 * so the order of runs inside a test matters. Many texts therefore begin with an absolute BM move,
 * and loops over cases reopen the screen when they count pixels.
 */
#include "services/draw_string.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "services/errors.hpp"

namespace zym {
namespace {

// The path starts at the left pixel of the tip and sweeps to and fro on its way down, so some
// pixels are drawn twice. Tests that count pixels see such a pixel once.
const std::string kCannon = "R1 D1 L1 G1 R3 F1 L5 D1 L3 R11 F1 L13 D1 R13 D1 L13 D1 R13";
// A closed outline. From (40,400) it goes right to x 82, slants to (86,404), drops to y 430, steps
// round a notch in the bottom edge and returns to (40,400).
const std::string kBunker = "R42 F4 D26 L10 U5 L30 D5 L10 U26 E4";

// Gives a test an opened raster, a variable table and an interpreter that draws on that raster.
class DrawStringTest : public ::testing::Test {
protected:
    void SetUp() override { raster.open_screen(); }
    // Scans the whole screen, so colour 0 counts the background: an empty screen gives 640 * 480.
    int count(int colour) const {
        int n = 0;
        for (const auto p : raster.pixels()) n += p == colour;
        return n;
    }
    void run(const std::string& text) { draw.run_draw_string(text); }
    // Passes when the run throws a FatalError with exactly this text. A run that throws nothing is
    // recorded as a failure but the test goes on, so a table of cases reports more than its first
    // bad entry.
    void expect_error(const std::string& text, const char* message) {
        try {
            run(text);
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), message) << "for \"" << text << "\"";
        }
    }

    Raster raster;
    VariableTable variables;
    // Must stay below raster and variables: members are built in the order they are declared, and
    // this one is built from both.
    DrawStrings draw{raster, variables};
    // References are made to these members and looked up during the run, so the strings have to
    // outlive it.
    std::string cannon = kCannon;
    std::string bunker = kBunker;
};

TEST_F(DrawStringTest, CannonPrefixDrawsAndErasesThroughAReference) {
    const std::string ref = variables.reference(cannon);
    run("BM" + number_text(40) + ",440 C10 X" + ref);
    // The bounds start inside out, so the first matching pixel sets them. If nothing was drawn
    // they stay at 640 and -1 and the checks below fail.
    int left = 640, right = -1, top = 480, bottom = -1;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (raster.at(x, y) == 10) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 34);
    EXPECT_EQ(right, 47);
    EXPECT_EQ(top, 440);
    EXPECT_EQ(bottom, 448);
    EXPECT_EQ(raster.at(40, 440), 10);  // the tip's left pixel
    EXPECT_EQ(raster.at(41, 440), 10);
    EXPECT_EQ(raster.at(39, 440), 0);
    // Rows 440 to 444 hold 2, 2, 4, 6 and 12 pixels and rows 445 to 448 hold 14 each, 82 in total.
    EXPECT_EQ(count(10), 2 + 2 + 4 + 6 + 12 + 14 * 4);
    // The same path in the background colour must cover exactly the pixels drawn before, leaving
    // the screen blank.
    run("BM" + number_text(40) + ",440 C0 X" + ref);
    EXPECT_EQ(count(0), 640 * 480);
}

TEST_F(DrawStringTest, NegativeXAfterMMakesARelativeMove) {
    run("BM100,50");
    // The sign in front of x makes both numbers offsets: 100 - 5 is 95 and 50 + 117 is 167, though
    // 117 itself has no sign.
    run("BM-5,117");
    EXPECT_EQ(raster.pen().x, 95);
    EXPECT_EQ(raster.pen().y, 167);
    run("BM+3,-7");
    EXPECT_EQ(raster.pen().x, 98);
    EXPECT_EQ(raster.pen().y, 160);
    run("BM20,-7");  // a negative y after the comma is still absolute
    EXPECT_EQ(raster.pen().x, 20);
    EXPECT_EQ(raster.pen().y, -7);
}

TEST_F(DrawStringTest, MoveNumbers) {
    struct Case {
        const char* text;
        int pen_dx;
        // A drawn move includes its starting pixel, so this is pen_dx + 1 unless the screen's edge
        // cuts the line. For R12 34 the pen goes on to 1334 while pixels 100 to 639 are set.
        int pixels;
    };
    const Case cases[] = {
        {"R", 1, 2},          // a missing number means 1
        {"R0", 0, 1},         // the single pixel under the pen
        {"R1 2", 12, 13},     // blanks inside a number
        {"r\t3", 3, 4},       // lower case, tabs
        {"R+4", 4, 5},
        {"R--2;", 2, 3},
        {"R12 34", 1234, 640 - 100},  // cut at the edge
    };
    for (const Case& c : cases) {
        raster.open_screen();
        run(std::string("BM100,100 C9 ") + c.text);
        EXPECT_EQ(raster.pen().x, 100 + c.pen_dx) << c.text;
        EXPECT_EQ(count(9), c.pixels) << c.text;
    }
}

TEST_F(DrawStringTest, FiveDigitsOnlyAtTheEnd) {
    // The fifth digit is accepted when nothing but blanks follows it. The same number with another
    // command behind it is an error.
    run("BM0,0 R12345");
    EXPECT_EQ(raster.pen().x, 12345);
    run("BM0,0 R1234 5  ");
    EXPECT_EQ(raster.pen().x, 12345);
    expect_error("R12345U", "Illegal function call");
}

TEST_F(DrawStringTest, PrefixesAndColours) {
    run("BM10,10 B R5");
    EXPECT_EQ(raster.pen().x, 15);
    EXPECT_EQ(count(15), 0);
    // N draws and then puts the pen back: pixels 15 to 20 are set, six of them, and x is still 15.
    run("N R5");
    EXPECT_EQ(raster.pen().x, 15);
    EXPECT_EQ(count(15), 6);
    run("C20 D3");  // above 15 is 15
    EXPECT_EQ(raster.drawing_colour(), 15);
    // 260 is 256 + 4, so the low byte leaves colour 4. The cut to 8 bits comes before the limit of
    // 15, or this would give 15.
    run("C260 D1");  // only the low 8 bits count
    EXPECT_EQ(raster.drawing_colour(), 4);
    // The four diagonals go up right, down right, down left and up left, through (52,48), (54,50)
    // and (52,52) back to (50,50).
    run("BM50,50 E2 F2 G2 H2");
    EXPECT_EQ(raster.pen().x, 50);
    EXPECT_EQ(raster.at(52, 48), 4);
    EXPECT_EQ(raster.at(54, 50), 4);
}

TEST_F(DrawStringTest, BunkerFillStartsInsideTheOutlineAndLeavesTheArch) {
    const std::string ref = variables.reference(bunker);
    run("BM40,400 C6 X" + ref);
    EXPECT_EQ(raster.pen().x, 40);
    EXPECT_EQ(raster.pen().y, 400);
    // The outline ends on its own starting corner, which has the border colour. The undrawn
    // diagonal step to (42,402) puts the fill's start inside.
    run("BF2 P6,6");
    EXPECT_EQ(raster.pen().x, 42);
    EXPECT_EQ(raster.pen().y, 402);
    for (int y = 400; y <= 430; ++y)
        for (int x = 36; x <= 86; ++x) {
            // The notch lies between the legs at x 46 and 76 and below the line at y 425. It is
            // open at the bottom, so it is outside the outline and must stay 0.
            const bool arch = x >= 47 && x <= 75 && y >= 426;
            // The slanted top corners: in row 400 the pixels x 36 to 39 are outside and x 40 is
            // the first one set, with the same on the right.
            const bool cut = (y - 400) + (x - 36) < 4 || (y - 400) + (86 - x) < 4;
            EXPECT_EQ(raster.at(x, y), arch || cut ? 0 : 6) << x << "," << y;
        }
}

TEST_F(DrawStringTest, PenAndColourPersistAcrossCallsAndNesting) {
    std::string inner = "R2";
    std::string outer = "C3 X" + variables.reference(inner) + " D2";
    // The colour set in the outer text holds in the inner one, and D2 goes on from where the inner
    // R2 stopped. That sets three pixels across and two more down, five in colour 3.
    run("BM30,30 X" + variables.reference(outer));
    EXPECT_EQ(raster.pen().x, 32);
    EXPECT_EQ(raster.pen().y, 32);
    EXPECT_EQ(count(3), 5);
    std::string empty;
    run("X" + variables.reference(empty) + "R1");
    EXPECT_EQ(raster.pen().x, 33);
}

TEST_F(DrawStringTest, NumericReferenceAndScaleAndAngle) {
    float distance = 7;
    run("BM10,10 BR=" + variables.reference(distance));
    EXPECT_EQ(raster.pen().x, 17);
    // 3 * 8 / 4 is 6, so x goes from 17 to 23.
    run("S8 BR3");  // relative moves times 8/4
    EXPECT_EQ(raster.pen().x, 23);
    run("S4 A1 BR5");  // a quarter turn counter-clockwise: right becomes up
    EXPECT_EQ(raster.pen().x, 23);
    EXPECT_EQ(raster.pen().y, 5);
    run("TA0 BR1");
    EXPECT_EQ(raster.pen().x, 24);
}

TEST_F(DrawStringTest, NumericReferencesOutsideSixteenBitsAreIllegal) {
    float value = 0;
    // Built once: the reference names the variable, so the loops below change what the text does
    // by assigning to value.
    const std::string move = "BM0,0 BR=" + variables.reference(value);
    for (const float bad : {std::nanf(""), HUGE_VALF, -HUGE_VALF, 65536.0f, -65536.0f, 1e9f, 3e38f}) {
        value = bad;
        expect_error(move, "Illegal function call");
    }
    for (const float good : {65535.0f, -65535.0f, 2.4f}) {
        value = good;
        run(move);
        // The pen holds the low 16 bits as a signed number, so 65535 shows as -1 and -65535 as 1,
        // while 2.4 is rounded to 2.
        EXPECT_EQ(raster.pen().x, static_cast<std::int16_t>(std::lround(good))) << good;
    }
}

TEST_F(DrawStringTest, TheLargestScaledMoveNeitherOverflowsNorWalksOffTheScreen) {
    float far = 65535;
    run("BM0,10 S255 R=" + variables.reference(far));  // 65535 x 255 / 4 pixels
    EXPECT_EQ(count(15), 640);
    // The product is 16711425, a quarter of it is 4177856, and its low 16 bits read as signed are
    // -16448.
    EXPECT_EQ(raster.pen().x, static_cast<std::int16_t>(65535 * 255 / 4));
}

TEST_F(DrawStringTest, OpeningTheScreenEndsScaleAndRotation) {
    // Were these settings to survive the reopening, BR3 would move 6 pixels up, not 3 to the
    // right.
    run("S8 A1");
    raster.open_screen();
    run("BM10,10 BR3");
    EXPECT_EQ(raster.pen().x, 13);
    EXPECT_EQ(raster.pen().y, 10);
}

TEST_F(DrawStringTest, Failures) {
    std::string text = "R1";
    float number = 3;
    // The first byte of a reference gives the type. The cases below cut a reference short or swap
    // that byte.
    const std::string text_ref = variables.reference(text);
    const std::string number_ref = variables.reference(number);
    const std::pair<std::string, const char*> cases[] = {
        {"CU", "Illegal function call"},
        {"C", "Illegal function call"},
        {"P6", "Illegal function call"},
        {"P6,", "Illegal function call"},
        {"M5", "Illegal function call"},
        {"M5,", "Illegal function call"},
        {"M,5", "Illegal function call"},
        {"Q", "Illegal function call"},
        {";", "Illegal function call"},
        {"R;", "Illegal function call"},
        {"R1.5", "Illegal function call"},
        {"S0", "Illegal function call"},
        {"A4", "Illegal function call"},
        {"TA361", "Illegal function call"},
        {"T5", "Illegal function call"},
        {"R99999", "Illegal function call"},
        {"X" + text_ref.substr(0, 2), "Illegal function call"},
        {"X" + std::string("\x09\x00\x00", 3), "Illegal function call"},
        {"X" + number_ref, "Type mismatch"},
        {"R=" + text_ref, "Type mismatch"},
        // References whose type byte is not their variable's own.
        {"X" + std::string("\x04") + text_ref.substr(1), "Type mismatch"},
        {"R=" + std::string("\x03") + number_ref.substr(1), "Type mismatch"},
        {"X" + std::string("\x03\x07\x01", 3), "Illegal function call"},  // no such variable
    };
    for (const auto& [bad, message] : cases) expect_error(bad, message);
    std::string loop;
    // The text runs itself: the reference names the variable loop, not its contents at this
    // moment, so the nesting has no end and must stop with an error.
    loop = "R1 X" + variables.reference(loop);
    expect_error(loop, "Out of stack space");
}

// Does without the fixture, because its SetUp would open the screen.
TEST(DrawStringClosed, NeedsTheGraphicsScreen) {
    Raster raster;
    VariableTable variables;
    DrawStrings draw(raster, variables);
    EXPECT_THROW(draw.run_draw_string("R1"), FatalError);
}

TEST_F(DrawStringTest, AKeptTextReadsItsVariablesAnewEachTime) {
    // The same text three times: its numbers and the text it runs are what the variables
    // hold at each run, and a fault partway stops each run where it stood.
    float x = 100, y = 50;
    std::string shape = "R4";
    const std::string text = "BM=" + variables.reference(x) + ",=" + variables.reference(y) + " C3 X" +
                             variables.reference(shape);
    run(text);
    EXPECT_EQ(raster.at(104, 50), 3);
    // The text itself is unchanged. The run must now end at (200,64), and (204,60) stays 0 because
    // the old R4 is no longer used.
    x = 200, y = 60, shape = "D4";
    run(text);
    EXPECT_EQ(raster.at(200, 64), 3);
    EXPECT_EQ(raster.at(204, 60), 0);
    shape = "L2 Q";
    raster.open_screen();
    expect_error(text, kIllegalFunctionCall);
    EXPECT_EQ(count(3), 3);  // the line before the fault
    float colour = 5;
    // The number missing after the last comma is the fault. The colour command before it has taken
    // effect by then, and the second pass must behave like the first.
    const std::string faulty = "C=" + variables.reference(colour) + " R10 M=" + variables.reference(colour) + ",";
    for (int run = 0; run < 2; ++run) {
        expect_error(faulty, kIllegalFunctionCall);
        EXPECT_EQ(raster.drawing_colour(), 5);
    }
    colour = NAN;  // the number read before the fault is the error now
    expect_error(faulty, kIllegalFunctionCall);
    // Two faults in one text: the string where a number belongs comes before the unknown Q, so the
    // type error is the one reported.
    const std::string mismatch = "R1 M=" + variables.reference(shape) + ",Q";
    for (int run = 0; run < 2; ++run) expect_error(mismatch, kTypeMismatch);
}

}  // namespace
}  // namespace zym
