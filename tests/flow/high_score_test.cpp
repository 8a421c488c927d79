// The high-score file: reading its first field, and saving without ever losing it.
#include "flow/high_score.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "services/errors.hpp"
#include "temp_dir.hpp"

namespace zym::testing {
namespace {

TEST(HighScoreFile, ReadsTheFirstField) {
    TempDir dir;
    const std::pair<const char*, int> cases[] = {
        {"4560\r\n", 4560}, {"0\r\n", 0}, {"  12,3", 12}, {"77", 77}, {"15000 99\n", 15000}, {"\r\n  9\r\n", 9}};
    for (const auto& [contents, value] : cases) {
        TempDir::write("ZYMBORHI.DAT", contents);
        EXPECT_EQ(read_high_score("ZYMBORHI.DAT"), value) << contents;
    }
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
        {"123456789\r\n", "Bad file format: ZYMBORHI.DAT does not start with a whole number"},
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
    save_high_score("ZYMBORHI.DAT", 0);  // created again when it was deleted meanwhile
    std::filesystem::remove("ZYMBORHI.DAT");
    save_high_score("ZYMBORHI.DAT", 70);
    EXPECT_EQ(read_high_score("ZYMBORHI.DAT"), 70);
}

TEST(HighScoreFile, FailedSaveReportsTheErrorAndLeavesNoTemporary) {
    TempDir dir;
    // A folder in the file's place: the new contents are written, but cannot replace it.
    std::filesystem::create_directories("ZYMBORHI.DAT/inside");
    try {
        save_high_score("ZYMBORHI.DAT", 5);
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "Device I/O error");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
    EXPECT_TRUE(std::filesystem::is_directory("ZYMBORHI.DAT/inside"));
}

}  // namespace
}  // namespace zym::testing
