// The fixed scene: title lettering, playfield, bunkers, side panel with its words and
// emblem, the best score; and the panel's bonus line.
#include <vector>

#include "play/game.hpp"
#include "scene/lettering.hpp"
#include "scene/shapes.hpp"

namespace zym {

namespace {

// A point in absolute screen pixels, unlike the strokes of the glyphs below, which are offsets.
struct Corner {
    int x, y;
};

// A block letter of the title: closed outlines (an outer one and any holes), filled from
// a seed just inside, then one stroke end finished in the fill colour so that it shows
// no outline.
struct BlockLetter {
    std::vector<std::vector<Corner>> outlines;
    // Must lie within the outer outline but in no hole, since the fill spreads from here until it
    // meets the outline colour.
    Corner seed;
    Stroke finish;
};

// In the first letter the finish runs from (10, 11) to (10, 13), between the corners at y 10 and
// 14, so only the end of that stroke loses its outline.
const std::vector<BlockLetter> kThe = {
    {{{{10, 10}, {30, 10}, {30, 14}, {22, 14}, {22, 34}, {18, 34}, {18, 14}, {10, 14}}}, {11, 11}, {10, 11, 10, 13}},
    {{{{34, 10}, {34, 34}, {38, 34}, {38, 24}, {50, 24}, {50, 34}, {54, 34}, {54, 10}, {50, 10}, {50, 20}, {38, 20},
       {38, 10}}},
     {35, 11},
     {35, 10, 37, 10}},
    {{{{78, 34}, {58, 34}, {58, 10}, {78, 10}, {78, 14}, {62, 14}, {62, 20}, {78, 20}, {78, 24}, {62, 24}, {62, 30},
       {78, 30}}},
     {77, 33},
     {78, 33, 78, 31}},
};

// ZYMBORKS: 55 pixels high (y 40..94), strokes 10 pixels between outline lines.
const std::vector<BlockLetter> kZymborks = {
    // Z
    {{{{10, 40}, {50, 40}, {50, 50}, {22, 84}, {50, 84}, {50, 94}, {10, 94}, {10, 84}, {38, 50}, {10, 50}}},
     {11, 41},
     {10, 41, 10, 49}},
    // Y
    {{{{55, 40}, {65, 40}, {75, 58}, {85, 40}, {95, 40}, {80, 67}, {80, 94}, {70, 94}, {70, 67}}},
     {75, 80},
     {71, 94, 79, 94}},
    // M
    {{{{100, 94}, {100, 40}, {110, 40}, {122, 60}, {134, 40}, {144, 40}, {144, 94}, {134, 94}, {134, 60}, {122, 80},
       {110, 60}, {110, 94}}},
     {105, 70},
     {101, 94, 109, 94}},
    // B
    {{{{150, 40}, {182, 40}, {190, 48}, {190, 86}, {182, 94}, {150, 94}},
      {{160, 50}, {180, 50}, {180, 62}, {160, 62}},
      {{160, 72}, {180, 72}, {180, 84}, {160, 84}}},
     {155, 67},
     {151, 40, 159, 40}},
    // O
    {{{{203, 40}, {227, 40}, {235, 48}, {235, 86}, {227, 94}, {203, 94}, {195, 86}, {195, 48}},
      {{205, 50}, {225, 50}, {225, 84}, {205, 84}}},
     {200, 67},
     {195, 49, 195, 57}},
    // R
    {{{{240, 94}, {240, 40}, {272, 40}, {280, 48}, {280, 62}, {272, 70}, {280, 94}, {270, 94}, {262, 72}, {250, 72},
       {250, 94}},
      {{250, 50}, {270, 50}, {270, 62}, {250, 62}}},
     {245, 67},
     {271, 94, 279, 94}},
    // K
    {{{{285, 40}, {295, 40}, {295, 62}, {308, 40}, {320, 40}, {302, 67}, {320, 94}, {308, 94}, {295, 72}, {295, 94},
       {285, 94}}},
     {290, 67},
     {286, 94, 294, 94}},
    // S, whose top stroke runs on to the right edge of the screen
    {{{{325, 94}, {355, 94}, {365, 84}, {365, 79}, {336, 50}, {639, 50}, {639, 40}, {335, 40}, {325, 50}, {325, 55},
       {354, 84}, {325, 84}}},
     {326, 89},
     {325, 93, 325, 85}},
};

// Each letter goes through outline, fill and finish in that order. The finish overwrites part of
// the border, so if it were drawn before the fill it would leave a gap for the fill to run out
// through.
void draw_block_letters(Services& svc, const std::vector<BlockLetter>& letters, int outline, int fill) {
    for (const BlockLetter& letter : letters) {
        for (const auto& polygon : letter.outlines)
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const Corner& a = polygon[i];
                // The remainder joins the last corner to the first and closes the shape: with 8
                // corners, corner 7 is joined to corner 0.
                const Corner& b = polygon[(i + 1) % polygon.size()];
                svc.draw_line(a.x, a.y, b.x, b.y, outline);
            }
        svc.flood_fill(letter.seed.x, letter.seed.y, fill, outline);
        svc.draw_line(letter.finish.x1, letter.finish.y1, letter.finish.x2, letter.finish.y2, fill);
    }
}

// Large stroke font: 10 x 20, letters 15 apart.
const Glyph kLargeB{{0, 20, 0, 0}, {0, 0, 7, 0}, {7, 0, 7, 10}, {0, 10, 10, 10}, {10, 10, 10, 20}, {10, 20, 0, 20}};
const Glyph kLargeA{{0, 20, 0, 0}, {0, 0, 10, 0}, {10, 0, 10, 20}, {0, 10, 10, 10}};
const Glyph kLargeS{{0, 0, 10, 0}, {0, 0, 0, 10}, {0, 10, 10, 10}, {10, 10, 10, 20}, {10, 20, 0, 20}};
const Glyph kLargeE{{0, 0, 10, 0}, {0, 0, 0, 20}, {0, 20, 10, 20}, {0, 10, 10, 10}};
const Glyph kLargeC{{0, 0, 10, 0}, {0, 0, 0, 20}, {0, 20, 10, 20}};
const Glyph kLargeO{{0, 0, 10, 0}, {0, 0, 0, 20}, {0, 20, 10, 20}, {10, 20, 10, 0}};
const Glyph kLargeR{{0, 20, 0, 0}, {0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 10, 20}};

// Small stroke font: 5 x 10 (T 6 wide), letters 7 apart.
const Glyph kSmallB{{0, 0, 4, 5, true}, {0, 5, 5, 10, true}};
// With the box flag set, the two points are opposite corners of an outline, so one stroke gives
// all four sides.
const Glyph kSmallO{{0, 0, 5, 10, true}};
const Glyph kSmallN{{0, 10, 0, 0}, {0, 0, 5, 10}, {5, 10, 5, 0}};
const Glyph kSmallU{{0, 0, 0, 10}, {0, 10, 5, 10}, {5, 10, 5, 0}};
const Glyph kSmallS{{0, 10, 5, 10}, {5, 10, 5, 5}, {5, 5, 0, 5}, {0, 5, 0, 0}, {0, 0, 5, 0}};
const Glyph kSmallA{{0, 10, 0, 5}, {5, 10, 5, 5}, {0, 0, 5, 5, true}};
const Glyph kSmallE{{5, 10, 0, 10}, {0, 10, 0, 0}, {0, 0, 5, 0}, {0, 5, 5, 5}};
const Glyph kSmallT{{3, 10, 3, 0}, {0, 0, 6, 0}};
const Glyph kSmallH{{0, 0, 0, 10}, {5, 0, 5, 10}, {0, 5, 5, 5}};
const Glyph kSmallI{{0, 0, 0, 10}};
const Glyph kSmall5{{5, 0, 0, 0}, {0, 0, 0, 5}, {0, 5, 4, 5}, {5, 6, 5, 9}, {4, 10, 0, 10}};
// The four sides stop a pixel short of the corners, which rounds the figure and tells it from the
// letter O above.
const Glyph kSmall0{{1, 0, 4, 0}, {5, 1, 5, 9}, {4, 10, 1, 10}, {0, 9, 0, 1}};
const Glyph kSmall1{{0, 0, 0, 10}};
const Glyph kSmallArrow{{0, 0, 5, 5}, {5, 5, 0, 10}};

// The maker's mark: a sun and "ZYM SOFT" in 8-pixel line letters.
const Glyph kMarkZ{{0, 0, 5, 0}, {5, 0, 0, 8}, {0, 8, 5, 8}};
const Glyph kMarkY{{0, 0, 3, 4}, {6, 0, 3, 4}, {3, 4, 3, 8}};
const Glyph kMarkM{{0, 8, 0, 0}, {0, 0, 3, 4}, {3, 4, 6, 0}, {6, 0, 6, 8}};
const Glyph kMarkS{{5, 0, 0, 0}, {0, 0, 0, 4}, {0, 4, 5, 4}, {5, 4, 5, 8}, {5, 8, 0, 8}};
const Glyph kMarkO{{0, 0, 5, 8, true}};
const Glyph kMarkF{{5, 0, 0, 0}, {0, 0, 0, 8}, {0, 4, 4, 4}};
const Glyph kMarkT{{0, 0, 6, 0}, {3, 0, 3, 8}};

}  // namespace

// The three emblem texts must be assigned first, as draw_scene does just before it calls this.
void Game::draw_emblem() {
    draw_shape("BM440,147 C1 X", emblem_outline);
    // Goes on from where the outline left the pen, so no other draw string may come between them:
    // it moves 10 diagonally down and right without drawing, then fills in colour 1 up to a border
    // of colour 1.
    svc.run_draw_string("BF10 P1,1");
    draw_shape("BM560,147 C7 X", emblem_highlight);
    draw_shape("BM400,307 C0 X", emblem_shadow);
    // The window insets: lit from the upper left.
    for (const int dx : {0, 80}) {
        // The two offsets give one window from x 440 to 480 and another from 520 to 560. The
        // horizontal lines stop a pixel short at both ends, leaving the corners to the vertical
        // ones.
        svc.draw_line(479 + dx, 188, 441 + dx, 188, 7);
        svc.draw_line(440 + dx, 188, 440 + dx, 206, 7);
        svc.draw_line(441 + dx, 206, 479 + dx, 206, 0);
        svc.draw_line(480 + dx, 206, 480 + dx, 188, 0);
    }
}

// Also assigns the shape texts, so it has to run before start_wave copies the alien frames and
// before anything else is drawn with these shapes. It clears the bonus line's strip without
// redrawing it, and shows three reserve icons whatever lives holds; wave_change puts both right
// after calling it.
void Game::draw_scene() {
    draw_block_letters(svc, kThe, 12, 14);
    draw_block_letters(svc, kZymborks, 13, 10);

    svc.draw_circle(524, 448, 5, 14);
    draw_word(svc, {{&kMarkZ, 534}, {&kMarkY, 541}, {&kMarkM, 549}}, 444, 14);
    draw_word(svc, {{&kMarkS, 562}, {&kMarkO, 569}, {&kMarkF, 576}, {&kMarkT, 583}}, 444, 15);

    svc.fill_box(375, 110, 630, 127, 0);
    svc.fill_box(10, 110, 365, 460, 0);
    svc.fill_box(375, 387, 630, 432, 0);

    mystery_shape = shapes::kMystery;
    alien_top_frame1 = shapes::kAlienTopFrame1;
    alien_top_frame2 = shapes::kAlienTopFrame2;
    alien_mid_frame1 = shapes::kAlienMidFrame1;
    alien_mid_frame2 = shapes::kAlienMidFrame2;
    alien_low_frame1 = shapes::kAlienLowFrame1;
    alien_low_frame2 = shapes::kAlienLowFrame2;
    cannon_shape = shapes::kCannon;
    shot_shape = shapes::kShot;
    bomb_shape = shapes::kBomb;
    blast_shape = shapes::kBlast;

    // The old cannon needs no erasing before the move, because the playfield was cleared above.
    cannon_x = kCannonStartX;
    draw_cannon(10);

    bunker_shape = shapes::kBunker;
    for (const int x : {40, 295, 124, 208}) {
        draw_shape("BM" + std::to_string(x) + ",400 C6 X", bunker_shape);
        // Moves 2 pixels diagonally from where the outline left the pen to start the fill, with
        // colour 6 as both paint and border.
        svc.run_draw_string("BF2 P6,6");
    }

    // Needs the score strip cleared above. It may also award a cannon and draw icons, but the icon
    // area is cleared and drawn afresh just after it.
    panel_refresh();

    svc.fill_box(375, 327, 630, 354, 0);
    show_reserve_icons();

    draw_word(svc, {{&kLargeS, 412}, {&kLargeC, 427}, {&kLargeO, 442}, {&kLargeR, 457}, {&kLargeE, 472}}, 390, 14);
    draw_word(svc, {{&kSmallH, 516}, {&kSmallI, 526}}, 390, 12);
    draw_word(svc, {{&kLargeS, 531}, {&kLargeC, 546}, {&kLargeO, 561}, {&kLargeR, 576}, {&kLargeE, 591}}, 390, 12);
    draw_word(svc, {{&kLargeB, 380}, {&kLargeA, 395}, {&kLargeS, 410}, {&kLargeE, 425}, {&kLargeS, 440}}, 330, 15);

    emblem_outline = shapes::kEmblemOutline;
    emblem_highlight = shapes::kEmblemHighlight;
    emblem_shadow = shapes::kEmblemShadow;
    draw_emblem();

    // Comes after panel_refresh, which may have put the running score in the same place; this
    // writes high_score over it.
    write_score_cell(kBestScoreColumn, high_score);
    svc.set_text_cursor(14, 52);
}

void Game::draw_bonus_line() {
    draw_word(svc,
              {{&kSmallB, 385}, {&kSmallO, 392}, {&kSmallN, 399}, {&kSmallU, 406}, {&kSmallS, 413},
               {&kSmallB, 428}, {&kSmallA, 435}, {&kSmallS, 442}, {&kSmallE, 449},
               {&kSmallA, 464}, {&kSmallT, 471}},
              114, 15);
    // Eleven dashes, each starting 7 pixels after the one before. scratch_n ends at 564, where the
    // arrow starts, so a caller can't keep a value in it across this call.
    for (scratch_n = 487; scratch_n <= 557; scratch_n += 7) {
        svc.check_point();
        svc.draw_line(scratch_n, 119, scratch_n + 5, 119, 15);
    }
    draw_glyph(svc, kSmallArrow, 564, 114, 15);
    draw_word(svc, {{&kSmall5, 595}, {&kSmall0, 602}, {&kSmall0, 609}, {&kSmall0, 616}}, 114, 10);
    // Turns 5000 into 15000 once the first bonus cannon is used up, matching the two scores that
    // panel_refresh tests.
    if (bonus_lives_given > 0) draw_glyph(svc, kSmall1, 592, 114, 10);
}

}  // namespace zym
