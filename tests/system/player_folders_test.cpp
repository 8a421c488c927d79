// The best score in the player's data folder (the default): where it goes, the first
// run's folders and file, the player's alone, and failures that name the path; where the
// settings file is; the same folders by the Windows rule.
#include "flow/score_home.hpp"
#include "system/player_folders.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.hpp"

namespace zym::testing {
namespace {

namespace fs = std::filesystem;

// Runs the two steps as one: the folder rule picks the data folder from the two values, then the
// score file is prepared in it and its path returned. The values come as arguments, null standing
// for an unset variable, so a test never has to change the process's own environment.
std::string prepare_home_score_file(const char* xdg_data_home, const char* home) {
    return prepare_score_file_in(xdg_data_folder(xdg_data_home, home));
}

TEST(HomeScoreFile, LivesUnderTheDataFolderTheEnvironmentNames) {
    TempDir dir;
    const std::string here = dir.path().string();
    const struct {
        std::string xdg_data_home;
        // Tells an unset variable from one set to nothing, which the string alone cannot: false
        // passes null, true passes the text even when it is empty.
        bool xdg_set;
        std::string expected;
    } cases[] = {
        {here + "/data", true, here + "/data/zymborks/ZYMBORHI.DAT"},
        {"", false, here + "/home/.local/share/zymborks/ZYMBORHI.DAT"},
        {"", true, here + "/home/.local/share/zymborks/ZYMBORHI.DAT"},          // empty: unset
        {"relative/data", true, here + "/home/.local/share/zymborks/ZYMBORHI.DAT"},  // not absolute: ignored
    };
    for (const auto& c : cases) {
        // Three rows expect the same file under home, so what the row before made must go first;
        // otherwise a row could pass on a file it did not create.
        fs::remove_all(here + "/home");
        const std::string home = here + "/home";
        EXPECT_EQ(prepare_home_score_file(c.xdg_set ? c.xdg_data_home.c_str() : nullptr, home.c_str()), c.expected);
        EXPECT_EQ(TempDir::read(c.expected), "0\r\n") << c.expected;
    }
    // The row with "relative/data" must not leave a folder behind in the current one either, even
    // though the path returned was right.
    EXPECT_FALSE(fs::exists("relative"));
}

// Here the rule gives only a folder, so nothing is made on disk and made-up paths will do. The
// last two rows leave neither value usable, which must throw rather than give a relative or empty
// path.
TEST(HomeScoreFile, TheSettingsLiveUnderTheSettingsFolderByTheSameRules) {
    const struct {
        const char* xdg_config_home;
        const char* home;
        std::string expected;  // empty: nowhere
    } cases[] = {
        {"/cfg", "/home/me", "/cfg/zymborks"},
        {nullptr, "/home/me", "/home/me/.config/zymborks"},
        {"", "/home/me", "/home/me/.config/zymborks"},
        {"cfg", "/home/me", "/home/me/.config/zymborks"},  // not absolute: ignored
        {nullptr, nullptr, ""},
        {"cfg", "", ""},
    };
    for (const auto& c : cases) {
        // A std::string may not be built from null, so the failure message needs a word for the
        // unset case.
        const std::string given = c.xdg_config_home ? c.xdg_config_home : "unset";
        if (c.expected.empty()) {
            EXPECT_THROW(xdg_config_folder(c.xdg_config_home, c.home), std::runtime_error) << given;
        } else {
            EXPECT_EQ(xdg_config_folder(c.xdg_config_home, c.home).string(), c.expected) << given;
        }
    }
}

TEST(HomeScoreFile, OnWindowsTheFolderIsUnderAppDataByTheSameRules) {
    const wchar_t* profile = L"C:\\Users\\Zoe";
    // Joined with the path type's own operator, as the other expected values are, so the
    // comparison holds whichever separator the host system puts in.
    const fs::path roaming = fs::path(profile) / L"AppData" / L"Roaming" / L"zymborks";
    const struct {
        const wchar_t* app_data;
        const wchar_t* user_profile;
        fs::path expected;  // empty: nowhere
    } cases[] = {
        {L"C:\\Users\\Zoe\\AppData\\Roaming", profile, fs::path(L"C:\\Users\\Zoe\\AppData\\Roaming") / L"zymborks"},
        {L"D:/Roaming", profile, fs::path(L"D:/Roaming") / L"zymborks"},
        {L"\\\\server\\share\\Zoe", profile, fs::path(L"\\\\server\\share\\Zoe") / L"zymborks"},
        {nullptr, profile, roaming},
        {L"", profile, roaming},                // empty: unset
        {L"Roaming", profile, roaming},         // not absolute: ignored
        {L"C:Roaming", profile, roaming},       // the current folder of drive C
        {L"\\Users\\Zoe", profile, roaming},  // the current drive
        {nullptr, nullptr, {}},
        {L"Roaming", L"", {}},
    };
    for (const auto& c : cases) {
        // Kept wide like the input; a narrow stream takes no wide string, so the messages below
        // print it through fs::path.
        const std::wstring given = c.app_data ? c.app_data : L"unset";
        if (c.expected.empty()) {
            EXPECT_THROW(app_data_folder(c.app_data, c.user_profile), std::runtime_error) << fs::path(given);
        } else {
            EXPECT_EQ(app_data_folder(c.app_data, c.user_profile), c.expected) << fs::path(given);
        }
    }
}

// A file made anew would hold "0\r\n", so finding 4560 afterwards shows that it was not written
// over. Home can be null because the absolute data folder is enough.
TEST(HomeScoreFile, KeepsAFileThatIsThere) {
    TempDir dir;
    fs::create_directories("data/zymborks");
    // Written by a relative path but prepared by an absolute one: the test needs the TempDir to be
    // the current folder.
    TempDir::write("data/zymborks/ZYMBORHI.DAT", "4560\r\n");
    prepare_home_score_file((dir.path() / "data").c_str(), nullptr);
    EXPECT_EQ(TempDir::read("data/zymborks/ZYMBORHI.DAT"), "4560\r\n");
}

TEST(HomeScoreFile, FoldersMadeAreThePlayersAloneAndThoseThereAreLeftAsTheyAre) {
    TempDir dir;
    fs::create_directory("shared");
    // Set outright, so that the umask has no say in the mode that must still be there at the end.
    fs::permissions("shared", fs::perms(0755));
    make_player_folder(dir.path() / "shared/config/zymborks");
    make_player_folder(dir.path() / "shared/config/zymborks");  // there already: nothing to do
    make_player_folder("relative/zymborks");
    // Every folder made on the way down is checked, not just the last: "shared/config" must be
    // 0700 as well, while "shared" above it keeps its 0755.
    const std::pair<const char*, fs::perms> folders[] = {
        {"shared", fs::perms(0755)},
        {"shared/config", fs::perms(0700)},
        {"shared/config/zymborks", fs::perms(0700)},
        {"relative", fs::perms(0700)},
        {"relative/zymborks", fs::perms(0700)},
    };
    for (const auto& [folder, perms] : folders) EXPECT_EQ(fs::status(folder).permissions(), perms) << folder;
    prepare_home_score_file((dir.path() / "data").c_str(), nullptr);
    EXPECT_EQ(fs::status("data/zymborks").permissions(), fs::perms(0700));
}

TEST(HomeScoreFile, FailuresNameThePath) {
    TempDir dir;
    EXPECT_THROW(prepare_home_score_file(nullptr, nullptr), std::runtime_error);
    // A plain file holds the name "data", so the folder "data/zymborks" cannot be made below it.
    TempDir::write("data", "a file where the folder should be");
    try {
        prepare_home_score_file((dir.path() / "data").c_str(), nullptr);
        // Reached only when nothing was thrown; without it a call that succeeded would pass
        // unnoticed.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((dir.path() / "data/zymborks").string()), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace zym::testing
