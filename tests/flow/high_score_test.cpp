// The high-score file: reading its first field, and saving without ever losing it.
#include "flow/high_score.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "services/errors.hpp"
#include "temp_dir.hpp"

namespace zym::testing {
namespace {

std::string report_of(const std::function<void()>& body) {
    try {
        body();
        return "";
    } catch (const FatalError& e) {
        return e.what();
    }
}

// Runs `body` in a child process as a player who is not root (nobody, when the tests run
// as root, whom no permission stops); returns its error report, "" when there was none.
std::string as_player(const std::function<void()>& body) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_fds[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        const std::string report = report_of(body);
        if (write(pipe_fds[1], report.data(), report.size())) {}
        _exit(0);
    }
    close(pipe_fds[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? report : "child failed";
}

std::size_t entries(const std::string& folder) {
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
}

TEST(HighScoreFile, ReadsTheFirstField) {
    TempDir dir;
    const std::pair<std::string, int> cases[] = {
        {"4560\r\n", 4560},    {"0\r\n", 0},          {"  12,3", 12},          {"77", 77},
        {"15000 99\n", 15000},  {"\r\n  9\r\n", 9},    {"10000000\r\n", 10000000},
        {"2147483647\r\n", 2147483647},               {"0000000042\r\n", 42},
        {std::string(5000, ' ') + "31\r\n", 31},      {std::string(100000, '\n') + "8", 8},
    };
    for (const auto& [contents, value] : cases) {
        TempDir::write("ZYMBORHI.DAT", contents);
        EXPECT_EQ(read_high_score("ZYMBORHI.DAT"), value) << contents.substr(0, 20);
    }
}

TEST(HighScoreFile, EveryScoreSavedIsReadBack) {
    TempDir dir;
    for (const int score : {0, 9999999, 10000000, 123456789, 2147483647}) {
        save_high_score("ZYMBORHI.DAT", score);
        EXPECT_EQ(read_high_score("ZYMBORHI.DAT"), score);
    }
}

TEST(HighScoreFile, WhatIsNoRegularFileIsReportedAtOnce) {
    TempDir dir;
    std::filesystem::create_directory("ZYMBORHI.DAT");
    EXPECT_EQ(report_of([] { read_high_score("ZYMBORHI.DAT"); }),
              "Path/File access error: ZYMBORHI.DAT is a folder, not a file");
    ASSERT_EQ(mkfifo("fifo.dat", 0644), 0);
    EXPECT_EQ(report_of([] { read_high_score("fifo.dat"); }),
              "Path/File access error: fifo.dat is not a regular file");
    EXPECT_EQ(report_of([] { save_high_score("fifo.dat", 5); }),
              "Path/File access error: fifo.dat is not a regular file");
}

TEST(HighScoreFile, DamagedOrMissingFilesStopWithAClearErrorAndStayAsTheyWere) {
    TempDir dir;
    try {
        read_high_score("ZYMBORHI.DAT");
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    const std::pair<const char*, const char*> cases[] = {
        {"", "Input past end of file"},
        {"  \r\n", "Input past end of file"},
        {"abc\r\n", "Bad file format: ZYMBORHI.DAT does not start with a whole number"},
        {"12x\r\n", "Bad file format: ZYMBORHI.DAT does not start with a whole number"},
        {"-5\r\n", "Bad file format: ZYMBORHI.DAT does not start with a whole number"},
        {"1.5\r\n", "Bad file format: ZYMBORHI.DAT does not start with a whole number"},
        {",5\r\n", "Bad file format: ZYMBORHI.DAT does not start with a whole number"},
        {"2147483648\r\n", "Bad file format: ZYMBORHI.DAT holds a score too large"},
        {"99999999999999999999\r\n", "Bad file format: ZYMBORHI.DAT holds a score too large"},
    };
    for (const auto& [contents, message] : cases) {
        TempDir::write("ZYMBORHI.DAT", contents);
        try {
            read_high_score("ZYMBORHI.DAT");
            ADD_FAILURE() << contents;
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), message) << contents;
        }
        EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), contents);
    }
}

TEST(HighScoreFile, SaveReplacesTheWholeFileByteForByte) {
    TempDir dir;
    TempDir::write("ZYMBORHI.DAT", "123456\r\nold tail\r\n");
    chmod("ZYMBORHI.DAT", 0640);
    save_high_score("ZYMBORHI.DAT", 4560);
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "4560\r\n");
    struct stat info;
    ASSERT_EQ(stat("ZYMBORHI.DAT", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(entries("."), 1u);
    save_high_score("ZYMBORHI.DAT", 0);  // created again when it was deleted meanwhile
    std::filesystem::remove("ZYMBORHI.DAT");
    save_high_score("ZYMBORHI.DAT", 70);
    EXPECT_EQ(read_high_score("ZYMBORHI.DAT"), 70);
}

TEST(HighScoreFile, FailedSaveReportsTheErrorAndLeavesNoTemporary) {
    TempDir dir;
    // A folder in the file's place: the new contents are written, but cannot replace it.
    std::filesystem::create_directories("ZYMBORHI.DAT/inside");
    EXPECT_EQ(report_of([] { save_high_score("ZYMBORHI.DAT", 5); }),
              "Path/File access error: ZYMBORHI.DAT is a folder, not a file");
    EXPECT_EQ(entries("."), 1u);
    EXPECT_TRUE(std::filesystem::is_directory("ZYMBORHI.DAT/inside"));
}

// The player's own view of the folder: files anyone may read, a folder anyone may enter.
class PlayerFolder : public ::testing::Test {
protected:
    PlayerFolder() { std::filesystem::permissions(dir.path(), std::filesystem::perms::all); }
    static void make(const std::string& name, const char* contents, mode_t mode) {
        TempDir::write(name, contents);
        chmod(name.c_str(), mode);
    }
    TempDir dir;
};

TEST_F(PlayerFolder, AFileThePlayerMayNotWriteIsNotReplaced) {
    make("ZYMBORHI.DAT", "100\r\n", 0444);
    EXPECT_EQ(as_player([] { save_high_score("ZYMBORHI.DAT", 200); }), "Permission denied");
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "100\r\n");
    EXPECT_EQ(entries("."), 1u);
}

TEST_F(PlayerFolder, ASymbolicLinkStaysALinkToTheNewFile) {
    std::filesystem::create_directory("saves");
    std::filesystem::permissions("saves", std::filesystem::perms::all);
    make("saves/best.dat", "100\r\n", 0666);
    std::filesystem::create_symlink("best.dat", "saves/link.dat");       // relative to its folder
    std::filesystem::create_symlink("saves/link.dat", "ZYMBORHI.DAT");  // a link to a link
    EXPECT_EQ(as_player([] { save_high_score("ZYMBORHI.DAT", 200); }), "");
    EXPECT_TRUE(std::filesystem::is_symlink("ZYMBORHI.DAT"));
    EXPECT_TRUE(std::filesystem::is_symlink("saves/link.dat"));
    EXPECT_EQ(TempDir::read("saves/best.dat"), "200\r\n");
    EXPECT_EQ(entries("."), 2u);
    EXPECT_EQ(entries("saves"), 2u);
}

TEST_F(PlayerFolder, ASaveCutShortLeavesOneFileThatTheNextSaveReplaces) {
    make("ZYMBORHI.DAT", "100\r\n", 0666);
    make("ZYMBORHI.DAT.new", "1", 0444);  // what a run killed mid-save leaves
    EXPECT_EQ(as_player([] { save_high_score("ZYMBORHI.DAT", 200); }), "");
    EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "200\r\n");
    EXPECT_EQ(entries("."), 1u);
}

TEST_F(PlayerFolder, AFolderThatTakesNoNewFileHasItsFileRewrittenInPlace) {
    std::filesystem::create_directory("locked");
    make("locked/ZYMBORHI.DAT", "123456\r\n", 0666);
    chmod("locked", 0555);
    EXPECT_EQ(as_player([] { save_high_score("locked/ZYMBORHI.DAT", 70); }), "");
    EXPECT_EQ(TempDir::read("locked/ZYMBORHI.DAT"), "70\r\n");
    EXPECT_EQ(entries("locked"), 1u);
    std::filesystem::remove("locked/ZYMBORHI.DAT");  // root may; the player may not create it
    EXPECT_EQ(as_player([] { save_high_score("locked/ZYMBORHI.DAT", 70); }), "Permission denied");
    EXPECT_EQ(entries("locked"), 0u);
}

}  // namespace
}  // namespace zym::testing
