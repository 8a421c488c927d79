// Pause and quit, and the hidden code prompt.
#include "support/game_fixture.hpp"

namespace zym::testing {
namespace {

// Drives the pause and code prompt handlers on a simulated clock and checks what row 8, the flags
// and the clock show afterwards. Key presses and looks at the screen are queued with their times
// first; the blocking call that follows, a busy wait or a handler called directly, then runs the
// clock through them. So whatever must happen during a call has to be scheduled before it. The
// pause tests measure how much time a pause adds to a wait, and the prompt tests check that the
// bonus line hidden by the prompt comes back.
const std::string kPrompt = "  F2 = Continue / F10 = Quit  ";

class PauseTest : public GameTest {
protected:
    void SetUp() override { wave_ready(); }
    // Columns 49 to 78, the 30 cells the prompt fills; in pixels, x 384 to 623 and y 112 to 127.
    std::string row8() const { return text_at(8, 49, 30); }
};

TEST_F(PauseTest, PauseFreezesAWaitWhereItStoodAndResumes) {
    std::string shown;
    press(5 * kMs, key::kF1);
    look_at(1000 * kMs, [&] { shown = row8(); });
    press(2000 * kMs, key::kF2);
    // The queued keys and the look take effect inside this wait, which returns once the pause is
    // over and its own count has run out.
    svc.busy_wait(750, game.blast_wait_i);
    EXPECT_EQ(shown, kPrompt);
    // The pause lasts from 5 ms to 2000 ms, and those 1995 ms are added to the full 750 counts:
    // the wait neither loses nor repeats any of them.
    EXPECT_EQ(platform.now(), 750 * kCountDuration + 1995 * kMs);
    EXPECT_EQ(game.paused, 0);
    EXPECT_EQ(game.input_locked, 0);
    EXPECT_EQ(at(385, 114), 15);  // blanked, and the bonus line drawn back
    // The "F" is the prompt's third character, in column 51, whose pixels start at x 50 * 8 = 400.
    EXPECT_EQ(at(50 * 8 + 3, 7 * 16 + 8), 0);  // where the prompt's "F" stood
}

// The second F1 is recorded during the first pause and acted on when that one ends, so each pause
// needs an F2 of its own.
TEST_F(PauseTest, FOnePressedWhilePausedPausesAgainAfterwards) {
    int shows = 0;
    press(5 * kMs, key::kF1);
    press(100 * kMs, key::kF1);
    press(200 * kMs, key::kF2);
    // At 300 ms the first F2 has already come, so a prompt seen here belongs to the second pause.
    look_at(300 * kMs, [&] { shows += row8() == kPrompt; });
    press(400 * kMs, key::kF2);
    svc.busy_wait(750, game.blast_wait_i);
    EXPECT_EQ(shows, 1);
    // The first pause takes 200 - 5 = 195 ms and the second 400 - 200 = 200 ms, 395 ms together.
    EXPECT_EQ(platform.now(), 750 * kCountDuration + 395 * kMs);
}

TEST_F(PauseTest, FTenBeforeTheFirstPauseWaitsForItThenQuits) {
    press(5 * kMs, key::kF10);
    svc.busy_wait(750, game.blast_wait_i);  // only recorded: no handler yet
    EXPECT_TRUE(svc.traps.pending(10));
    // The pause gives F10 its handler, so the press recorded in the earlier wait quits now, with
    // no further key.
    press(platform.now() + 5 * kMs, key::kF1);
    EXPECT_THROW(svc.busy_wait(750, game.blast_wait_i), ProgramExit);
    EXPECT_EQ(row8(), kPrompt);
}

// The handlers a pause binds for F2 and F10 stay bound after it, so both keys keep an effect in
// play.
TEST_F(PauseTest, AfterAPauseFTenQuitsAtAnyMomentAndFTwoOnlyArmsTheResume) {
    press(5 * kMs, key::kF1);
    press(10 * kMs, key::kF2);
    svc.busy_wait(750, game.blast_wait_i);
    press(platform.now() + 1 * kMs, key::kF2);  // in play: only sets the request
    svc.busy_wait(750, game.blast_wait_i);
    EXPECT_EQ(game.resume_requested, 1);
    const Nanos before = platform.now();
    press(before + 1 * kMs, key::kF1);  // the prompt flashes and play goes on
    svc.busy_wait(750, game.blast_wait_i);
    // The request left by the earlier F2 ends this pause at once, so it adds no time; the pause
    // also uses the request up, or the next one would end early too.
    EXPECT_EQ(platform.now(), before + 750 * kCountDuration);
    EXPECT_EQ(game.resume_requested, 0);
    press(platform.now() + 1 * kMs, key::kF10);
    EXPECT_THROW(svc.busy_wait(750, game.blast_wait_i), ProgramExit);
}

TEST_F(PauseTest, PauseAndPromptDoNothingWhileInputIsLocked) {
    game.input_locked = 1;
    game.pause_handler();
    game.code_prompt_handler();
    EXPECT_EQ(game.paused + game.code_prompt_open, 0);
    EXPECT_EQ(row8(), std::string(30, ' '));
}

// Adds the bonus line to a ready wave and keeps its count of pixels in colour 15, so that each
// entry can be checked for having restored row 8.
class CodePromptTest : public PauseTest {
protected:
    void SetUp() override {
        PauseTest::SetUp();
        game.draw_bonus_line();
        count_bonus_line_ = count(15, 48 * 8, 7 * 16, 78 * 8 - 1, 8 * 16 - 1);
    }
    int count_bonus_line_ = 0;
    // Types `entry` and Enter, then opens the prompt; returns what row 8 showed after
    // the entry, during the message wait.
    std::string enter_code(const std::string& entry) {
        // Times start from the current clock, so a test can make several entries in a row; the
        // first character comes 11 ms from now and the rest 1 ms apart.
        Nanos t = platform.now() + 10 * kMs;
        for (const char c : entry) press(t += kMs, 0, c);
        press(t += kMs, key::kEnter, kEnterByte);
        std::string shown;
        // Must be queued before the handler is called: the message is gone from row 8 by the time
        // the handler returns.
        look_at(t + 100 * kMs, [&] { shown = row8(); });
        game.code_prompt_handler();
        EXPECT_EQ(count(15, 48 * 8, 7 * 16, 78 * 8 - 1, 8 * 16 - 1), count_bonus_line_) << "row 8 blanked";
        EXPECT_EQ(game.input_locked + game.code_prompt_open, 0);
        return shown;
    }
};

// Codes match in lower case only, and blanks around an entry are dropped while those inside it
// count. "quince" is a code only while invincibility is on; otherwise it is shown back like any
// other text.
TEST_F(CodePromptTest, EntriesAndWhatTheyDo) {
    const struct {
        int invincible_before;
        const char* entry;
        const char* shown;
        int invincible_after, cheat_after;
        const char* kept = nullptr;  // the entry without blanks around it, if it had any
    } cases[] = {
        {0, "parsnips", "invincibility cheat  - enabled", 1, 1},
        {1, "parsnips", "invincibility cheat  - enabled", 1, 1},
        {1, "quince", "invincibility cheat - disabled", 0, 0},
        {0, "quince", "code? quince                  ", 0, 0},
        {0, "Parsnips", "code? Parsnips                ", 0, 0},
        {0, "PARSNIPS", "code? PARSNIPS                ", 0, 0},
        {0, "carrots", "code? carrots                 ", 0, 0},
        {0, "", "code?                         ", 0, 0},
        {0, "  parsnips ", "invincibility cheat  - enabled", 1, 1, "parsnips"},
        {0, "pars nips", "code? pars nips               ", 0, 0},
    };
    for (const auto& c : cases) {
        game.invincible = c.invincible_before;
        // Cleared for each case, so that cheat_after tells what this entry alone did; the case
        // that disables invincibility therefore expects 0.
        game.cheat_used = 0;
        EXPECT_EQ(enter_code(c.entry), c.shown) << c.entry;
        EXPECT_EQ(game.invincible, c.invincible_after) << c.entry;
        EXPECT_EQ(game.cheat_used, c.cheat_after) << c.entry;
        EXPECT_EQ(game.code_entry, c.kept ? c.kept : c.entry);
    }
}

// Turning the cheat off does not clear cheat_used, which keeps the game's score from being saved
// at game over.
TEST_F(CodePromptTest, QuinceEndsInvincibilityButTheGameStaysMarked) {
    enter_code("parsnips");
    enter_code("quince");
    EXPECT_EQ(game.invincible, 0);
    EXPECT_EQ(game.cheat_used, 1);
}

TEST_F(CodePromptTest, BackspaceEditsAndTheEntryEndsAtTheRowsEnd) {
    const std::string typed = "parsnipz";
    Nanos t = 10 * kMs;
    for (const char c : typed) press(t += kMs, 0, c);
    // Takes away the "z", so the "s" typed next completes the code.
    press(t += kMs, key::kBackspace, kBackspaceByte);
    press(t += kMs, 0, 's');
    press(t += kMs, key::kEnter, kEnterByte);
    game.code_prompt_handler();
    EXPECT_EQ(game.code_entry, "parsnips");
    EXPECT_EQ(game.invincible, 1);
}

TEST_F(CodePromptTest, TheEntryEndsWhereTheBlankingDoes) {
    // Columns 79 and 80 of row 8, the panel's edge, must come out of the prompt as they
    // went in, after a full entry and a Backspace at its end alike.
    const auto edge = [&] {
        std::vector<std::uint8_t> cells;
        for (int y = 7 * 16; y < 8 * 16; ++y)
            for (int x = 78 * 8; x < 80 * 8; ++x) cells.push_back(at(x, y));
        return cells;
    };
    const std::vector<std::uint8_t> before = edge();
    enter_code(std::string(40, 'x'));
    // "code? " fills columns 49 to 54, which leaves 24 for the entry; the other 16 characters
    // typed are dropped.
    EXPECT_EQ(game.code_entry, std::string(24, 'x'));  // columns 55 to 78
    EXPECT_EQ(edge(), before);
    Nanos t = platform.now() + 10 * kMs;
    for (int i = 0; i < 30; ++i) press(t += kMs, 0, 'y');
    press(t += kMs, key::kBackspace, kBackspaceByte);
    press(t += kMs, key::kEnter, kEnterByte);
    game.code_prompt_handler();
    // The six surplus characters are not remembered: Backspace removes the 24th one kept, leaving
    // 23.
    EXPECT_EQ(game.code_entry, std::string(23, 'y'));
    EXPECT_EQ(edge(), before);
}

// The arrow neither enters the text nor moves the cannon: its handler runs late, finds input
// locked and leaves cannon_x at 40.
TEST_F(CodePromptTest, KeysPressedDuringTheEntryAreOnlyRecorded) {
    svc.bind_trap(trap::kLeft, [this] { game.cannon_left_handler(); });
    press(11 * kMs, 0, 'a');
    press(12 * kMs, key::kLeft);
    press(13 * kMs, 0, 'b');
    press(14 * kMs, key::kEnter, kEnterByte);
    game.code_prompt_handler();
    EXPECT_EQ(game.code_entry, "ab");
    EXPECT_FALSE(svc.traps.pending(12));  // it ran, after the entry, while input was still locked
    EXPECT_EQ(game.cannon_x, 40);
}

TEST_F(CodePromptTest, NoPromptDuringAPause) {
    game.paused = 1;
    // No key is queued here, so the handler has to return by itself instead of waiting for an
    // entry.
    game.code_prompt_handler();
    EXPECT_EQ(game.code_prompt_open, 0);
}

}  // namespace
}  // namespace zym::testing
