// zymborks-sim as a program: scripted games from start to game over and to a second
// wave, the same bytes from the same script, and its exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "backends/sim/script.hpp"
#include "backends/sim/sim_platform.hpp"
#include "flow/program.hpp"
#include "play/game.hpp"
#include "support/png_reader.hpp"
#include "support/state_dump.hpp"
#include "support/temp_dir.hpp"
#include "timeline/recording.hpp"

namespace zym::testing {
namespace {

// Runs zymborks-sim (or `program`) in the current folder; returns its exit status.
int sim(const std::string& arguments, std::string* errors = nullptr, const std::string& program = ZYM_SIM) {
    const int status = std::system((program + " " + arguments + " 2> errors.txt").c_str());
    if (errors) *errors = TempDir::read("errors.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string script(const std::string& name) { return std::string(ZYM_SCRIPTS) + "/" + name; }

std::vector<std::uint8_t> bytes(const std::string& file) {
    const std::string text = TempDir::read(file);
    return {text.begin(), text.end()};
}

class SimRunTest : public ::testing::Test {
protected:
    SimRunTest() { TempDir::write("ZYMBORHI.DAT", "0\r\n"); }
    TempDir dir;
};

TEST_F(SimRunTest, AGameFromTheTitleToTheGameOverAndBack) {
    ASSERT_EQ(sim(script("game_over.sim")), 0);
    auto play = state("play.txt");
    EXPECT_EQ(play["input_locked"], "0");
    EXPECT_EQ(play["aliens_alive"], "55");
    auto over = state("game_over.txt");
    EXPECT_EQ(over["formation_y"], "390");  // landed
    EXPECT_EQ(over["input_locked"], "1");
    auto title = state("title_again.txt");
    EXPECT_EQ(title["lives"], "4");
    EXPECT_EQ(title["input_locked"], "1");
    EXPECT_EQ(state("next_game.txt")["input_locked"], "0");  // F2 during the point table
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "0\r\n");

    const Image lettered = decode_png(bytes("game_over.png"));
    ASSERT_FALSE(lettered.rgb.empty());
    EXPECT_EQ(lettered.at(142, 265), (std::array<std::uint8_t, 3>{255, 255, 255}));  // the G
    const Image first = decode_png(bytes("title.png"));
    ASSERT_FALSE(first.rgb.empty());
    EXPECT_EQ(first.at(5, 300), (std::array<std::uint8_t, 3>{0, 0, 170}));  // the blue frame
}

TEST_F(SimRunTest, ThePlayerClearsTheFirstWaveAndTheNextStartsLower) {
    ASSERT_EQ(sim(script("clear_wave.sim")), 0);
    auto next = state("wave2.txt");
    EXPECT_EQ(next["wave"], "2");
    EXPECT_EQ(next["formation_y"], "169");
    EXPECT_EQ(next["aliens_alive"], "55");
    EXPECT_EQ(next["lives"], "4");
    EXPECT_GE(std::stoi(next["score"]), 990);   // all 55 aliens and more
    EXPECT_EQ(next["high_score"], "0");         // played with the code: not raised
    EXPECT_EQ(next["cheat_used"], "1");
}

TEST_F(SimRunTest, SameScriptSameBytes) {
    TempDir::write("short.sim", "9500 key F2\n10000 key Right\n10100 key Up\n15000 shot a.png\n15000 end\n");
    ASSERT_EQ(sim("short.sim --wav a.wav"), 0);
    std::rename("a.png", "first.png");
    std::rename("a.wav", "first.wav");
    ASSERT_EQ(sim("short.sim --wav a.wav"), 0);
    EXPECT_EQ(bytes("a.png"), bytes("first.png"));
    EXPECT_EQ(bytes("a.wav"), bytes("first.wav"));
    EXPECT_EQ(bytes("a.wav").size(), 44u + 15 * 48000 * 2);
}

TEST_F(SimRunTest, ExitStatuses) {
    std::string errors;
    TempDir::write("bad.sim", "0 key F2\n5 key Jump\n");
    EXPECT_EQ(sim("bad.sim", &errors), 2);
    EXPECT_NE(errors.find("line 2"), std::string::npos) << errors;
    EXPECT_EQ(sim("missing.sim", &errors), 2);
    EXPECT_NE(errors.find("missing.sim"), std::string::npos) << errors;
    std::filesystem::create_directory("folder.sim");
    EXPECT_EQ(sim("folder.sim", &errors), 2);
    EXPECT_NE(errors.find("Is a directory"), std::string::npos) << errors;
    EXPECT_EQ(sim("", &errors), 2);
    TempDir::write("quit.sim", "9500 key F2\n10000 key F10\n11000 key F1\n20000 state never.txt\n");
    EXPECT_EQ(sim("quit.sim"), 0);
    EXPECT_FALSE(std::ifstream("never.txt"));
    std::remove("ZYMBORHI.DAT");
    TempDir::write("any.sim", "100 key Space\n");
    EXPECT_EQ(sim("any.sim", &errors), 1);
    EXPECT_NE(errors.find("File not found"), std::string::npos) << errors;
}

// Occurrences of `what` in `text`.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(SimRunTest, ARecordingReplaysFromTheBestScoreItStartedFromOnly) {
    // Cut by a crash inside its last line, without its end; made by another version.
    const std::string recording =
        "# zymborks 0.0.1 recording; ZYMBORHI.DAT held: 750%0D%0A\n"
        "9500.000000 key F2\n30000.000000 key Left\n31000.000000 key Le";
    TempDir::write("rec.sim", recording);
    std::string errors;
    EXPECT_EQ(sim("rec.sim --wav a.wav", &errors), 2);
    EXPECT_NE(errors.find("found 750 at its start, this folder has 0"), std::string::npos) << errors;
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "0\r\n");
    EXPECT_FALSE(std::ifstream("a.wav"));

    EXPECT_EQ(sim("rec.sim --score-from-recording --wav a.wav", &errors), 0);
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "750\r\n");
    EXPECT_EQ(count(errors, "recorded by zymborks 0.0.1"), 1u) << errors;
    EXPECT_EQ(count(errors, "no end"), 1u) << errors;
    EXPECT_EQ(count(errors, "\n"), 2u) << errors;
    // To its last whole key, and no further.
    EXPECT_EQ(bytes("a.wav").size(), 44u + 30 * 48000 * 2);
}

TEST_F(SimRunTest, ARecordingReplaysEveryReadOfTheBestScoreWithWhatItHeldThen) {
    ASSERT_EQ(std::system((std::string(ZYM_SIM) + " --version > version.txt").c_str()), 0);
    const std::string version = TempDir::read("version.txt").substr(std::string("zymborks-sim ").size());
    // A game to its game over, recorded as the window records it; between the game over's
    // save and the next read, another program writes 500 into the file.
    std::ostringstream record;
    {
        std::istringstream script("9500 key F2\n426000 state outside\n436000 end\n");
        SimPlatform platform(parse_script(script));
        platform.record_to(&record);
        Services services(platform);
        Game game(services);
        game.reading_high_score =
            record_score_file_reads(record, platform, kHighScoreFile, version.substr(0, version.size() - 1));
        platform.on_event([](const ScriptEvent&) { TempDir::write("ZYMBORHI.DAT", "500\r\n"); });
        EXPECT_EQ(run_program(game), 0);
    }
    std::string text = record.str();
    ASSERT_EQ(count(text, "ZYMBORHI.DAT held: 0%0D%0A"), 1u) << text;
    ASSERT_EQ(count(text, "ZYMBORHI.DAT held: 500%0D%0A"), 1u) << text;
    text.insert(text.rfind("436000"), "433000 state after.txt\n");
    TempDir::write("rec.sim", text);

    std::string errors;
    TempDir::write("ZYMBORHI.DAT", "0\r\n");
    EXPECT_EQ(sim("rec.sim", &errors), 2);
    EXPECT_NE(errors.find("found 500 at 43"), std::string::npos) << errors;
    EXPECT_NE(errors.find("this folder has 0"), std::string::npos) << errors;
    EXPECT_FALSE(std::ifstream("after.txt"));

    TempDir::write("ZYMBORHI.DAT", "0\r\n");
    EXPECT_EQ(sim("rec.sim --score-from-recording", &errors), 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(state("after.txt")["high_score"], "500");
}

// zymborks-sim given 10 s, so that a run that would hang fails instead.
const std::string kTimedSim = "timeout -s KILL 10 " + std::string(ZYM_SIM);

TEST_F(SimRunTest, EndlessInputAndFailedOutputsAreRefusedCleanly) {
    std::string errors;
    // A script that would never end, or never begin, is refused before it is read.
    ASSERT_EQ(mkfifo("fifo.sim", 0600), 0);
    for (const char* endless : {"fifo.sim", "/dev/zero", "/dev/urandom"}) {
        EXPECT_EQ(sim(endless, &errors, kTimedSim), 2) << endless;
        EXPECT_NE(errors.find(std::string(endless) + ": not a regular file"), std::string::npos) << errors;
    }
    TempDir::write("a.sim", "9500 key F2\n10000 shot a.png\n10000 end\n");
    EXPECT_EQ(sim("a.sim --wav a.wav --wav b.wav", &errors), 2);
    EXPECT_NE(errors.find("--wav given twice"), std::string::npos) << errors;
    EXPECT_FALSE(std::ifstream("a.wav"));
    // Files may grow to 1 KiB only: the picture and the sound cannot be written whole,
    // and neither is left behind.
    const auto limited = [](const std::string& arguments) {
        return sim("-c \"trap '' XFSZ; ulimit -f 1; exec " + std::string(ZYM_SIM) + " " + arguments + "\"", nullptr,
                   "sh");
    };
    EXPECT_EQ(limited("a.sim"), 1);
    EXPECT_NE(TempDir::read("errors.txt").find("cannot write a.png: File too large"), std::string::npos);
    EXPECT_FALSE(std::ifstream("a.png"));
    EXPECT_EQ(limited("a.sim --wav a.wav"), 1);
    EXPECT_NE(TempDir::read("errors.txt").find("cannot write a.wav: File too large"), std::string::npos);
    EXPECT_FALSE(std::ifstream("a.wav"));
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "0\r\n");
}

// The run's outputs, as the sound, a picture or a state: the best-score file under any
// name, and anything but a regular file or a new name, are refused before anything is
// written, even before a recording's best score is put in place.
TEST_F(SimRunTest, OutputsOnTheBestScoreOrIntoAnythingButAFileAreRefusedBeforeAnythingIsWritten) {
    TempDir::write("ZYMBORHI.DAT", "750\r\n");
    std::filesystem::create_directory("folder");
    std::filesystem::create_symlink("ZYMBORHI.DAT", "link.png");
    std::filesystem::create_symlink("ZYMBORHI.DAT", "dangling.png");
    std::filesystem::create_hard_link("ZYMBORHI.DAT", "hard.png");
    ASSERT_EQ(mkfifo("fifo.png", 0600), 0);
    const std::string header = "# zymborks 1.0.0 recording; ZYMBORHI.DAT held: 0%0D%0A\n";
    const std::string best = "it is the best-score file", no_file = "not a regular file";
    const struct {
        std::string path, says;
        bool score_missing;  // the output would be the best score's new file
    } cases[] = {
        {"ZYMBORHI.DAT", best, false},
        {"./ZYMBORHI.DAT", best, false},
        {"folder/../ZYMBORHI.DAT", best, false},
        {(dir.path() / "ZYMBORHI.DAT").string(), best, false},
        {"link.png", best, false},
        {"hard.png", best, false},
        {"ZYMBORHI.DAT", best, true},
        {"dangling.png", best, true},
        {"fifo.png", no_file, false},
        {"/dev/null", no_file, false},
        {"folder", no_file, false},
    };
    for (const auto& c : cases) {
        for (const std::string verb : {"wav", "shot", "state"}) {
            const std::string wav = verb == "wav" ? c.path : "ok.wav";
            const std::string dump = verb == "wav" ? "" : "11000 " + verb + " " + c.path + "\n";
            TempDir::write("run.sim", header + "9500 key F2\n10000 shot ok.png\n10000 state ok.txt\n" + dump + "12000 end\n");
            if (c.score_missing) std::filesystem::rename("ZYMBORHI.DAT", "kept.dat");
            std::string errors;
            EXPECT_EQ(sim("run.sim --score-from-recording --wav " + wav, &errors, kTimedSim), 2) << verb << " " << c.path;
            EXPECT_NE(errors.find(c.path + ": " + c.says), std::string::npos) << verb << ": " << errors;
            EXPECT_EQ(std::filesystem::exists("ZYMBORHI.DAT"), !c.score_missing) << verb << " " << c.path;
            if (c.score_missing) std::filesystem::rename("kept.dat", "ZYMBORHI.DAT");
            EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "750\r\n") << verb << " " << c.path;
            for (const char* output : {"ok.wav", "ok.png", "ok.txt"}) EXPECT_FALSE(std::filesystem::exists(output)) << output;
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
}

// Games that end at the same time on one folder: the highest score is kept, and no run
// stops with an error of the file that another game's save caused.
TEST_F(SimRunTest, GamesEndingAtOnceKeepTheHighestScore) {
    // Each game moves the cannon its own way and fires until the game is over.
    constexpr int kGames = 8;
    int best = 0;
    for (int g = 0; g < kGames; ++g) {
        std::ostringstream text;
        text << "9500 key F2\n";
        for (int r = 1; r <= g * 5; ++r) text << 10000 + r * 20 << " key Right\n";
        for (int i = 1; i <= 200; ++i) text << 12000 + i * 500 << " key Up\n";
        text << "500000 end\n";
        TempDir::write("game" + std::to_string(g) + ".sim", text.str());
        TempDir::write("ZYMBORHI.DAT", "0\r\n");
        ASSERT_EQ(sim("game" + std::to_string(g) + ".sim"), 0);
        best = std::max(best, std::stoi(TempDir::read("ZYMBORHI.DAT")));
    }
    ASSERT_GT(best, 0);
    for (int round = 0; round < 10; ++round) {
        TempDir::write("ZYMBORHI.DAT", "0\r\n");
        std::vector<pid_t> runs;
        for (int g = 0; g < kGames; ++g) {
            const pid_t child = fork();
            if (child == 0) {
                const std::string script = "game" + std::to_string(g) + ".sim";
                const std::string errors = "errors" + std::to_string(g) + ".txt";
                if (!std::freopen(errors.c_str(), "w", stderr)) _exit(120);
                execl(ZYM_SIM, ZYM_SIM, script.c_str(), static_cast<char*>(nullptr));
                _exit(121);
            }
            runs.push_back(child);
        }
        for (int g = 0; g < kGames; ++g) {
            int status = 0;
            waitpid(runs[g], &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ", game " << g;
            EXPECT_EQ(TempDir::read("errors" + std::to_string(g) + ".txt"), "") << "round " << round;
        }
        EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), std::to_string(best) + "\r\n") << "round " << round;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()),
                  2 + 2 * kGames);  // the file, the scripts, their errors and the first runs' errors
    }
}

}  // namespace
}  // namespace zym::testing
