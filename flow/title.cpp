// The title and attract screen: the point table slides in, the start prompt is lettered
// one note a letter, and a bar sweeps beside it until F2 starts a game.
#include <cstdio>

#include "play/game.hpp"
#include "scene/lettering.hpp"

namespace zym {

namespace {

struct PromptLetter {
    int colour;
    Glyph strokes;  // absolute places
};

// The entries spell PRESS F2 TO START in the order they are lettered. The spaces have no entry,
// only a gap in the x places, so they cost no note and no wait.
const PromptLetter kPrompt[] = {
    {15, {{385, 124, 385, 114}, {385, 114, 390, 114}, {390, 114, 390, 119}, {390, 119, 385, 119}}},
    {15, {{392, 124, 392, 114}, {392, 114, 397, 114}, {397, 114, 397, 119}, {397, 119, 392, 119}, {392, 119, 397, 124}}},
    {15, {{404, 114, 399, 114}, {399, 114, 399, 124}, {399, 124, 404, 124}, {399, 119, 404, 119}}},
    {15, {{411, 114, 406, 114}, {406, 114, 406, 119}, {406, 119, 411, 119}, {411, 119, 411, 124}, {411, 124, 406, 124}}},
    {15, {{418, 114, 413, 114}, {413, 114, 413, 119}, {413, 119, 418, 119}, {418, 119, 418, 124}, {418, 124, 413, 124}}},
    {10, {{433, 114, 428, 114}, {428, 114, 428, 124}, {433, 119, 428, 119}}},
    {10, {{435, 114, 440, 114}, {440, 114, 440, 119}, {440, 119, 435, 124}, {435, 124, 440, 124}}},
    {15, {{449, 114, 455, 114}, {452, 114, 452, 124}}},
    {15, {{457, 114, 462, 124, true}}},
    {15, {{472, 124, 477, 124}, {477, 124, 477, 119}, {477, 119, 472, 119}, {472, 119, 472, 114}, {472, 114, 477, 114}}},
    {15, {{479, 114, 485, 114}, {482, 114, 482, 124}}},
    {15, {{487, 124, 487, 114}, {487, 114, 492, 114}, {492, 114, 492, 124}, {487, 119, 492, 119}}},
    {15, {{494, 124, 494, 114}, {494, 114, 499, 114}, {499, 114, 499, 119}, {499, 119, 494, 119}, {494, 119, 499, 124}}},
    {15, {{501, 114, 507, 114}, {504, 114, 504, 124}}},
};

// text = "BM" + the place's number text + tail, written over the text in place: the slide
// makes two each step, and the page's WebAssembly then calls on directly rather than
// through its exception trampolines, as no temporary needs undoing.
void place_text(std::string& text, int x, std::string_view tail) {
    text.assign("BM");
    append_number_text(text, x);
    text.append(tail);
}

}  // namespace

// Slides one shape along by drawing, waiting and erasing at each x, then draws it once more to
// stay and writes its label. The loop leaves title_sprite_x at last_x + 1, so a last_x of 131
// rests the shape at 132. The caller sets title_shape first, as the row starts on it: the 20-point
// row starts on its second frame.
void Game::title_row(const std::string& first_frame, const std::string& second_frame, int y, int colour,
                     int last_x, const char* label, int text_row) {
    // Only x changes along a row, so the rest of the string is formatted once: y 242 and colour 12
    // give ",242 C12 X".
    char draw_tail[32], erase_tail[32];
    std::snprintf(draw_tail, sizeof draw_tail, ",%d C%d X", y, colour);
    std::snprintf(erase_tail, sizeof erase_tail, ",%d C0 X", y);
    for (title_sprite_x = 20; title_sprite_x <= last_x; ++title_sprite_x) {
        svc.check_point();
        place_text(title_draw, title_sprite_x, draw_tail);
        draw_shape(title_draw, title_shape);
        svc.busy_wait(750, scratch_n);
        // Drawing the same shape in colour 0 takes it off. This comes before the frame changes, or
        // the erase would trace the other frame and leave parts of the old one.
        place_text(title_draw, title_sprite_x, erase_tail);
        draw_shape(title_draw, title_shape);
        // The mystery ship has one frame; the aliens step between their two.
        if (&first_frame != &second_frame) title_shape = title_shape == first_frame ? second_frame : first_frame;
    }
    place_text(title_draw, title_sprite_x, draw_tail);
    draw_shape(title_draw, title_shape);
    svc.set_text_cursor(text_row, 21);
    svc.write_text(label);
}

// Runs the table, the prompt and then the bar, whose loop has no exit of its own: a game begins
// through start_key_handler, whose jump unwinds to program_start.
void Game::title_screen() {
    input_locked = 1;
    svc.set_text_cursor(10, 21);
    svc.write_text("P L A Y");
    svc.set_text_cursor(12, 13);
    svc.write_text("T H E   Z Y M B O R K S");

    title_shape = mystery_shape;
    title_row(mystery_shape, mystery_shape, 242, 12, 131, "= ? Mystery", 16);
    title_shape = alien_top_frame1;
    title_row(alien_top_frame1, alien_top_frame2, 274, 4, 142, "= 30 Points", 18);
    title_shape = alien_mid_frame2;
    title_row(alien_mid_frame1, alien_mid_frame2, 306, 2, 143, "= 20 Points", 20);
    title_shape = alien_low_frame1;
    title_row(alien_low_frame1, alien_low_frame2, 338, 7, 142, "= 10 Points", 22);

    for (const int n : {trap::kF2, trap::kLeft, trap::kRight}) svc.enable_trap(n);
    march_note = "L48 G";
    title_bar_step = 2;
    title_bar_x = 512;

    const std::size_t letters = std::size(kPrompt);
    for (std::size_t i = 0; i < letters; ++i) {
        svc.check_point();
        draw_glyph(svc, kPrompt[i].strokes, 0, 0, kPrompt[i].colour);
        play_march_note(4);
        if (i + 1 < letters) svc.busy_wait(1500, title_wait_i);
    }

    for (;;) {
        // Fifty-four steps of 2 carry the bar from 512 to 620, and the reversed step brings it
        // back to 512. title_wait_i counts the steps, so the wait inside is given loop_i.
        for (title_wait_i = 1; title_wait_i <= 54; ++title_wait_i) {
            svc.check_point();
            svc.draw_line(title_bar_x, 124, title_bar_x + 5, 124, 10);
            svc.busy_wait(1000, loop_i);
            // Only to move the generator on: the time spent here decides the bombs to come.
            scratch_n = static_cast<int>(random.next());
            svc.draw_line(title_bar_x, 124, title_bar_x + 5, 124, 0);
            title_bar_x += title_bar_step;
        }
        svc.bind_trap(trap::kF2, [this] { start_key_handler(); });
        title_bar_step = -title_bar_step;
    }
}

void Game::start_key_handler() {
    svc.check_point();
    play_march_note(4);
    svc.busy_wait(1500, loop_i);
    play_march_note(4);
    // The box covers the prompt, 385 to 507, and the bar's whole run, 512 to 625, so the sweep may
    // be interrupted at any place.
    svc.fill_box(375, 110, 630, 127, 0);
    struct Flash {
        const char* outline;
        const char* fill;
        long wait;
    };
    // In each pair the fill's second number, the border it stops at, equals the outline's colour,
    // as in C8 and P8,8; otherwise the paint would run past the outline. BF10 first moves inside
    // without drawing.
    static constexpr Flash kFlashes[] = {{"BM440,147 C8 X", "BF10 P8,8", 2500},
                                         {"BM440,147 C7 X", "BF10 P7,7", 1250},
                                         {"BM440,147 C15 X", "BF10 P15,15", 2500},
                                         {"BM440,147 C7 X", "BF10 P7,7", 1250}};
    for (flash_count = 1; flash_count <= 2; ++flash_count) {
        svc.check_point();
        for (const Flash& flash : kFlashes) {
            draw_shape(flash.outline, emblem_outline);
            svc.run_draw_string(flash.fill);
            svc.busy_wait(flash.wait, loop_i);
        }
    }
    draw_emblem();
    input_locked = 0;
    svc.fill_box(10, 110, 365, 360, 0);
    draw_bonus_line();
    jump(Phase::start_wave);
}

}  // namespace zym
