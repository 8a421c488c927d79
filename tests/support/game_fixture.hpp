#pragma once
// A game on the virtual machine, for tests of the scene, play and flow routines.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "backends/sim/sim_platform.hpp"
#include "play/game.hpp"
#include "services/glyphs.hpp"
#include "services/key_codes.hpp"

namespace zym::testing {

class GameTest : public ::testing::Test {
protected:
    GameTest() { svc.open_screen(); }

    // The picture and state that the program start leaves: frame, scene, per-game values.
    void program_scene() {
        game.wave = 1;
        game.lives = 4;
        game.formation_y = 130;
        svc.fill_box(0, 100, 640, 470, 1);
        game.draw_scene();
    }
    // The scene and a wave set up, ready for its first march step.
    void wave_ready() {
        program_scene();
        EXPECT_EQ(jump_of([&] { game.start_wave(); }), Phase::march_loop);
    }
    // Runs `routine`, which must end in a jump, and tells where to.
    static Phase jump_of(const std::function<void()>& routine) {
        try {
            routine();
        } catch (const Jump& jump) {
            return jump.to;
        }
        ADD_FAILURE() << "no jump";
        return Phase::restart;
    }
    // One march step, or the phase it jumped to.
    std::optional<Phase> step() {
        try {
            game.run_march_step();
        } catch (const Jump& jump) {
            return jump.to;
        }
        return std::nullopt;
    }
    std::uint8_t at(int x, int y) const { return svc.raster.at(x, y); }
    int count(int colour, int x1, int y1, int x2, int y2) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += at(x, y) == colour;
        return n;
    }
    // The character shown in a text cell, '?' if none matches.
    char text_at(int row, int column) const {
        for (int c = 32; c < 127; ++c) {
            bool same = true;
            for (int gy = 0; gy < 16 && same; ++gy)
                for (int gx = 0; gx < 8 && same; ++gx) {
                    const bool lit = (kGlyphs[c][gy] >> (7 - gx)) & 1;
                    same = (at((column - 1) * 8 + gx, (row - 1) * 16 + gy) == 15) == lit;
                }
            if (same) return static_cast<char>(c);
        }
        return '?';
    }
    std::string text_at(int row, int column, int length) const {
        std::string s;
        for (int i = 0; i < length; ++i) s += text_at(row, column + i);
        return s;
    }
    void press(Nanos time, std::uint8_t code, char ch = 0) { platform.press(time, {code, ch}); }
    // Runs `look` at the first check point at or after `time`, through the Down trap,
    // which the game never uses: a way to see the picture in the middle of a wait.
    void look_at(Nanos time, std::function<void()> look) {
        svc.enable_trap(trap::kDown);
        svc.bind_trap(trap::kDown, std::move(look));
        press(time, key::kDown);
    }
    // The shot or the bomb in flight at (x, y), with its prefixes.
    void shot_at(int x, int y) {
        game.shot_active = 1;
        game.shot_x = x;
        game.shot_y = y;
        game.build_shot_texts();
    }
    void bomb_at(int x, int y) {
        game.bomb_active = 1;
        game.bomb_x = x;
        game.bomb_y = y;
        game.build_bomb_texts();
    }

    SimPlatform platform;
    Services svc{platform};
    Game game{svc};
};

inline constexpr Nanos kMs = 1'000'000;

}  // namespace zym::testing
