// Program start, the error report, and the game over with its save rule.
#include "flow/program.hpp"

#include "support/game_fixture.hpp"
#include "support/temp_dir.hpp"

namespace zym::testing {
namespace {

// Runs program start, restart and game over against a real high score file, each test in a
// temporary directory of its own, which is why the bare file names work. A start reads the best
// score from the file and stops with an error if it is missing or damaged; a game over writes the
// score back under the save rule. Phases end by jumping to the next one instead of returning, so
// the tests call them through jump_of and compare the phase they jump to.
class ProgramTest : public GameTest {
protected:
    TempDir dir;
};

TEST_F(ProgramTest, MissingHighScoreFileStopsWithTheErrorReport) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_program(game), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "zymborks: ZYMBORHI.DAT: File not found\n");
    EXPECT_EQ(text_at(1, 1, 14), "File not found");  // the screen shows the error's text alone
    EXPECT_EQ(text_at(2, 1, 31), "Hit any key to return to system");
}

TEST_F(ProgramTest, DamagedFileStopsTheProgramAndIsNotOverwritten) {
    TempDir::write("ZYMBORHI.DAT", "lots\r\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_program(game), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Bad file format"), std::string::npos);
    // Had the failed start written a fresh score, the old contents would be lost.
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "lots\r\n");
}

TEST_F(ProgramTest, RestartReadsTheFileAndResetsTheGame) {
    TempDir::write("ZYMBORHI.DAT", "4560\r\n");
    // Every value set here differs from what a new game starts with, so a reset that skipped one
    // would show.
    game.score = 900;
    game.lives = 1;
    game.cheat_used = game.invincible = 1;
    game.bonus_lives_given = 2;
    EXPECT_EQ(jump_of([&] { game.restart(); }), Phase::title_screen);
    EXPECT_EQ(game.high_score, 4560);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.lives, 4);
    EXPECT_EQ(game.formation_y, 130);
    EXPECT_EQ(game.cheat_used + game.invincible + game.bonus_lives_given, 0);
    // The number is printed with a blank on each side, six cells for a score of four digits.
    EXPECT_EQ(text_at(27, 69, 6), " 4560 ");
    EXPECT_EQ(at(5, 105), 1);
}

TEST_F(ProgramTest, GameOverLettersAndSavesAScoreNotBelowTheBest) {
    const struct {
        int score, high, cheat;
        const char* before;
        const char* after;
    } cases[] = {
        {100, 900, 0, "900\r\n", "900\r\n"},   // below: nothing written
        {900, 900, 0, "900 \r\n", "900\r\n"},  // equal: written again
        {950, 900, 0, "900\r\n", "950\r\n"},
        {0, 0, 0, "0", "0\r\n"},               // nothing is below 0
        {950, 900, 1, "900\r\n", "900\r\n"},   // the code was used: never saved
    };
    for (const auto& c : cases) {
        TempDir::write("ZYMBORHI.DAT", c.before);
        game.score = c.score;
        game.high_score = c.high;
        game.cheat_used = c.cheat;
        const Nanos start = platform.now();
        EXPECT_EQ(jump_of([&] { game.game_over(); }), Phase::restart);
        EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), c.after) << c.score << " " << c.cheat;
        // Eight waits of 25000 counts and a last one of 500000 make 700000, the same whether or
        // not the score is saved.
        EXPECT_EQ(platform.now() - start, (8 * 25000 + 500000) * kCountDuration);
        EXPECT_EQ(game.input_locked, 1);
    }
    // These pixels are those of the last case's run.
    EXPECT_EQ(at(142, 265), 15);  // G
    EXPECT_EQ(at(210, 270), 15);  // the point of the V
    EXPECT_EQ(at(232, 270), 15);  // R
}

TEST_F(ProgramTest, SavedScoreIsTheBestFromTheNextStartAndADeletedFileComesBack) {
    TempDir::write("ZYMBORHI.DAT", "100\r\n");
    game.score = 300;
    game.high_score = 100;
    // 300 is above 100, so this writes the file that is deleted next.
    jump_of([&] { game.game_over(); });
    std::filesystem::remove("ZYMBORHI.DAT");
    game.score = 50;
    jump_of([&] { game.game_over(); });  // saves nothing: the next start finds no file
    EXPECT_THROW(game.restart(), FatalError);
    game.score = 500;
    // Saving needs no existing file: 500 is above the best, so the file is created anew and the
    // next restart can read it.
    jump_of([&] { game.game_over(); });
    EXPECT_EQ(jump_of([&] { game.restart(); }), Phase::title_screen);
    EXPECT_EQ(game.high_score, 500);
}

TEST_F(ProgramTest, TheFileCanLiveElsewhereAndItsErrorsNameIt) {
    std::filesystem::create_directory("data");
    game.high_score_path = "data/best.dat";
    TempDir::write("data/best.dat", "70\r\n");
    EXPECT_EQ(jump_of([&] { game.restart(); }), Phase::title_screen);
    EXPECT_EQ(game.high_score, 70);
    game.score = 90;
    jump_of([&] { game.game_over(); });
    EXPECT_EQ(TempDir::read("data/best.dat"), "90\r\n");
    // The default name must not be written as well when another path is set.
    EXPECT_FALSE(std::filesystem::exists("ZYMBORHI.DAT"));


    std::filesystem::remove("data/best.dat");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_program(game), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "zymborks: data/best.dat: File not found\n");
}

TEST_F(ProgramTest, StartKeyDuringTheGameOverAbandonsItBeforeTheSave) {
    TempDir::write("ZYMBORHI.DAT", "10\r\n");
    wave_ready();
    svc.bind_trap(trap::kF2, [this] { game.start_key_handler(); });
    game.score = 500;
    game.high_score = 10;
    game.lives = 0;
    // The press falls within the waits of the game over, which come before the save. The score of
    // 500 would otherwise replace the 10.
    press(platform.now() + 100 * kMs, key::kF2);
    EXPECT_EQ(jump_of([&] { game.game_over(); }), Phase::start_wave);
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "10\r\n");
    // Starting a wave this way gives no new cannons, so play goes on with none left; the cannon
    // loss has to cope with lives of 0 and below.
    EXPECT_EQ(game.lives, 0);
    EXPECT_EQ(game.input_locked, 0);
}

}  // namespace
}  // namespace zym::testing
