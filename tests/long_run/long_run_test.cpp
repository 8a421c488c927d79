// Long runs: zymborks-sim plays games of random keys (long_run_script) from a fixed seed.
// Every run ends cleanly, with no sanitizer report, and three times as many games need no
// more memory at their peak.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "support/state_dump.hpp"
#include "support/temp_dir.hpp"

namespace zym::testing {
namespace {

struct Outcome {
    int status = -1;
    long peak_kb = 0;  // the child's peak resident memory
    std::string errors;
};

// Runs `program` with `arguments`, its output to `out` (if any), its errors kept.
Outcome run(const std::string& program, const std::vector<std::string>& arguments, const std::string& out = "") {
    const pid_t child = fork();
    if (child == 0) {
        const int errors = open("errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(errors, STDERR_FILENO);
        if (!out.empty()) dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Outcome result;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.peak_kb = usage.ru_maxrss;
    result.errors = TempDir::read("errors.txt");
    return result;
}

Outcome play(int games) {
    const std::string script = std::to_string(games) + "_games.sim";
    EXPECT_EQ(run(ZYM_LONG_RUN_SCRIPT, {"20261222", std::to_string(games)}, script).status, 0);
    std::remove("final.txt");
    Outcome result = run(ZYM_SIM, {script});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors.find("Sanitizer"), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("runtime error"), std::string::npos) << result.errors;
    EXPECT_TRUE(std::ifstream("final.txt")) << "the run stopped before its end";
    // Most games are over, and the title back, by the time the next F2 comes (the last
    // by the final dump): the run really played that many games.
    int ended = 0;
    for (int game = 2; game <= games + 1; ++game) {
        const auto values = state(game <= games ? "before_game_" + std::to_string(game) + ".txt" : "final.txt");
        ended += values.at("score") == "0" && values.at("lives") == "4" && values.at("formation_y") == "130";
    }
    EXPECT_GT(2 * ended, games) << ended << " of " << games << " games ended in their time";
    return result;
}

TEST(LongRun, RandomKeysThroughManyGamesEndCleanlyInTheSameMemory) {
    TempDir dir;
    TempDir::write("ZYMBORHI.DAT", "0\r\n");
    // Under the sanitizers: a small quarantine of freed memory, or it alone would grow
    // with the run, and the quick stack walk, as no leak here needs the full one.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        setenv("ASAN_OPTIONS", (std::string(asan) + ":quarantine_size_mb=16:fast_unwind_on_malloc=1").c_str(), 1);
    const Outcome few = play(2);
    const Outcome many = play(6);
    EXPECT_LE(many.peak_kb, few.peak_kb + few.peak_kb / 20 + 1024)
        << "2 games: " << few.peak_kb << " kB, 6 games: " << many.peak_kb << " kB";
}

}  // namespace
}  // namespace zym::testing
