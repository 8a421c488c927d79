// The Windows zip's game under Wine, in an X server of its own, driven by real key
// presses: it shows what zymborks-sim draws, keeps its best score in the Windows user's
// AppData, and what it records replays on Linux to the pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "support/png_reader.hpp"
#include "support/temp_dir.hpp"
#include "support/window_driver.hpp"
#include "support/xvfb.hpp"

namespace zym::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWine = "/usr/lib/wine/wine64";

Image sim_picture(const std::string& script, const std::string& png) {
    TempDir::write("ZYMBORHI.DAT", "0\r\n");
    TempDir::write("sim.sim", script);
    EXPECT_EQ(run_command(std::string(ZYM_SIM) + " sim.sim").status, 0) << script;
    const std::string bytes = TempDir::read(png);
    return decode_png(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The subsystem a Windows program's header names: which decides whether a console opens.
constexpr int kGui = 2, kConsole = 3;
int subsystem(const fs::path& program) {
    const std::string bytes = TempDir::read(program);
    auto at = [&](std::size_t i, int size) {
        int value = 0;
        for (int b = size - 1; b >= 0; --b) value = value * 256 + static_cast<unsigned char>(bytes.at(i + b));
        return value;
    };
    // The PE header's place is at 0x3C; its optional header's subsystem field 0x5C past it.
    return bytes.size() < 0x40 ? -1 : at(static_cast<std::size_t>(at(0x3C, 4)) + 0x5C, 2);
}

// The pixels that differ, leaving out row `skip` (-1: none).
int differing(const Grab& grab, const Image& image, int skip = -1) {
    if (grab.width != 640 || grab.height != 480 || image.rgb.empty()) return 640 * 480;
    int count = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) count += y != skip && grab.at(x, y) != image.at(x, y);
    return count;
}

// Every file under `folder` with its size and time, one a line; "" where it is not.
std::string listing(const fs::path& folder) {
    std::error_code error;
    if (!fs::exists(folder, error)) return "";
    std::string list;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        list += entry.path().string() + " " +
                std::to_string(entry.is_regular_file(error) ? entry.file_size(error) : 0) + " " +
                std::to_string(fs::last_write_time(entry.path(), error).time_since_epoch().count()) + "\n";
    }
    return list;
}

// A Wine of the test's own in a fresh folder, quiet, asking for no add-ons, on an X
// server of its own; the sound path runs with no card to hear it. It writes nothing
// outside the test's folder: its home and XDG folders are in there too, and it makes
// no menu entries (winemenubuilder would leave the real menu pointing into a prefix
// that is gone), which every test checks of the user's real menu folder at its end.
class UnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kWine))
            GTEST_SKIP() << "Wine could not be installed (no " << kWine << "): the Windows programs are not tried";
        ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start (is the xvfb package installed?)";
        menu_before_ = listing(real_menu_);
        watching_ = true;
        const fs::path home = dir_.path() / "home";
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        setenv("WINEPREFIX", (dir_.path() / "prefix").c_str(), 1);
        setenv("WINEDEBUG", "-all", 1);
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d", 1);
        setenv("DISPLAY", server_.display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(run_command(std::string(kWine) + " wineboot --init 2>&1").status, 0);
    }
    void TearDown() override {
        if (!watching_) return;
        run_command("/usr/lib/wine/wineserver -k 2>/dev/null");
        EXPECT_EQ(listing(real_menu_), menu_before_) << "Wine changed the user's own menu folder " << real_menu_;
        setenv("HOME", real_home_.c_str(), 1);
    }

    // The Windows user's folder in the prefix.
    fs::path user_folder() const {
        for (const auto& user : fs::directory_iterator(dir_.path() / "prefix/drive_c/users"))
            if (user.path().filename() != "Public") return user.path();
        return {};
    }
    // A value of the installer's key in Settings > Apps, as `reg query` prints it; "" where
    // there is none.
    static std::string uninstall_value(const std::string& name) {
        const Ran query = run_command(std::string(kWine) +
                                      " reg query 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
                                      "\\Zymborks' /v " + name + " 2>/dev/null");
        const std::size_t type = query.out.find("    REG_");
        if (query.status != 0 || type == std::string::npos) return "";
        const std::size_t value = query.out.find("    ", type + 4) + 4;
        return query.out.substr(value, query.out.find_first_of("\r\n", value) - value);
    }
    std::string best_score() const { return TempDir::read(user_folder() / "AppData/Roaming/zymborks/ZYMBORHI.DAT"); }
    // The zip unpacked here: its one folder.
    static fs::path unzipped() {
        EXPECT_EQ(run_command("unzip -q '" + std::string(ZYM_WINDOWS_ZIP) + "' -d zip").status, 0);
        return fs::absolute(*fs::directory_iterator("zip"));
    }
    // A command line that runs the unzipped zip's runner under Wine.
    static std::string windows_sim() {
        return std::string(kWine) + " '" + (unzipped() / "tools/zymborks-sim.exe").string() + "'";
    }

    Xvfb server_{"1280x1024x24"};
    TempDir dir_;
    const std::string real_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    const fs::path real_menu_ = fs::path(real_home_) / ".local/share/applications";
    std::string menu_before_;
    bool watching_ = false;
};

TEST_F(UnderWine, TheZipsGameReplaysInTheSimulatorToThePixel) {
    const fs::path folder = unzipped();

    // No console of its own (a Windows GUI program, where zymborks-sim.exe is a console
    // one), but what it has to say reaches the standard error it was given.
    EXPECT_EQ(subsystem(folder / "zymborks.exe"), kGui);
    EXPECT_EQ(subsystem(folder / "tools/zymborks-sim.exe"), kConsole);
    const Ran wrong = run_command(std::string(kWine) + " '" + (folder / "zymborks.exe").string() + "' --scale 99 2>&1");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.out.find("zymborks: --scale takes a whole number"), std::string::npos) << wrong.out;
    const Ran help = run_command(std::string(kWine) + " '" + (folder / "zymborks.exe").string() + "' --help");
    EXPECT_NE(help.out.find("Data folder:     %APPDATA%\\zymborks\\\r\n"), std::string::npos) << help.out;

    // The settings file lies beside the best score.
    const fs::path data = user_folder() / "AppData/Roaming/zymborks";
    fs::create_directories(data);
    TempDir::write(data / "zymborks.conf", "volume = 40\r\n");
    const Ran settings = run_command(std::string(kWine) + " '" + (folder / "zymborks.exe").string() + "' --print-config");
    EXPECT_NE(settings.out.find("volume = 40"), std::string::npos) << settings.out;
    fs::remove(data / "zymborks.conf");

    // The title as zymborks-sim draws it once the prompt has appeared; the bar sweeping
    // beside the prompt is wherever its sweep has got to.
    const Image title = sim_picture("7000 shot title.png\n", "title.png");
    Child game({kWine, (folder / "zymborks.exe").string(), "--scale", "1", "--record", "game.sim"});
    const std::string window = find_window("The Zymborks", 60000);
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    int title_off = 0;
    for (int waited = 0; waited < 30000; waited += 250) {
        title_off = differing(grab_window(window), title, 124);
        if (title_off == 0) break;
        pause_for(250);
    }
    EXPECT_EQ(title_off, 0) << "pixels off the simulator's title";

    const Grab paused = play_then_quit(window, {"F2", "", "Left", "Up", "", "F1"});
    EXPECT_EQ(game.wait(10000), 0);

    // By default the best score is in the Windows user's roaming AppData, made holding 0.
    EXPECT_EQ(best_score(), "0\r\n");

    // The recording, replayed from the file it started with, is the same game to the pixel.
    const std::string script = TempDir::read("game.sim");
    EXPECT_NE(script.find("\\AppData\\Roaming\\zymborks\\ZYMBORHI.DAT held: 0%0D%0A\n"), std::string::npos) << script;
    const Image replayed = sim_picture(dumped_at_pause(script, "replay.png", "replay.txt"), "replay.png");
    EXPECT_EQ(differing(paused, replayed), 0);
    const std::string vars = TempDir::read("replay.txt");
    EXPECT_NE(vars.find("\npaused 1\n"), std::string::npos) << vars;
    EXPECT_NE(vars.find("\nwave 1\n"), std::string::npos) << vars;
}

// The zip's zymborks-sim.exe plays a scripted game to Linux's bytes (pictures, states,
// sound, the saved file), and saves by the same rules: a read-only file is refused.
TEST_F(UnderWine, TheZipsSimulatorGivesLinuxsBytesAndRefusesAReadOnlyFile) {
    const std::string windows_sim = UnderWine::windows_sim();
    const std::string run = " '" ZYM_SCRIPTS "/game_over.sim' --wav sound.wav 2> errors.txt";
    for (const char* side : {"linux", "windows"}) {
        fs::create_directory(side);
        TempDir::write(std::string(side) + "/ZYMBORHI.DAT", "0\r\n");
    }
    ASSERT_EQ(run_command("cd linux && " ZYM_SIM + run).status, 0);
    ASSERT_EQ(run_command("cd windows && " + windows_sim + run).status, 0);
    int compared = 0;
    for (const auto& made : fs::directory_iterator("linux")) {
        const std::string name = made.path().filename().string();
        EXPECT_EQ(TempDir::read("windows/" + name), TempDir::read(made.path())) << name;
        ++compared;
    }
    EXPECT_GE(compared, 9);

    // Paths are UTF-8 there as here, whatever the Windows code page would make of them.
    TempDir::write("windows/Жук.sim", "100 shot Жук.png\n200 end\n");
    EXPECT_EQ(run_command("cd windows && " + windows_sim + " Жук.sim").status, 0);
    EXPECT_TRUE(fs::exists("windows/Жук.png"));

    fs::permissions("windows/ZYMBORHI.DAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(run_command("cd windows && " + windows_sim + run).status, 1);
    EXPECT_NE(TempDir::read("windows/errors.txt").find("ZYMBORHI.DAT: Permission denied"), std::string::npos)
        << TempDir::read("windows/errors.txt");
    EXPECT_EQ(TempDir::read("windows/ZYMBORHI.DAT"), "0\r\n");
    EXPECT_EQ(fs::status("windows/ZYMBORHI.DAT").permissions() & fs::perms::owner_write, fs::perms::none);
}

// A running Windows process's number, from wmic's table of names and numbers, which is
// UTF-16: its text is the ASCII bytes among the zeros.
std::string running_process_id(const std::string& name) {
    std::string table;
    for (const char c : run_command(std::string(kWine) + " wmic process get name,processid").out)
        if (c != '\0') table += c;
    const auto row = table.find(name + " ");
    if (row == std::string::npos) return "";
    const auto digits = table.find_first_of("0123456789", row + name.size());
    return table.substr(digits, table.find_first_not_of("0123456789", digits) - digits);
}

// A save killed on Windows leaves its temporary file beside the best score; the next
// save removes it, judged by the lock, although the number it is named after is a
// running process's (Wine's services.exe, which runs while the prefix's server does).
TEST_F(UnderWine, TheNextSaveRemovesAKilledSavesLeftoverFromAppData) {
    const std::string windows_sim = UnderWine::windows_sim();
    // The prefix's server, and services.exe with it, runs until TearDown ends it.
    ASSERT_EQ(run_command("/usr/lib/wine/wineserver -p > /dev/null 2>&1").status, 0);
    const std::string running = running_process_id("services.exe");
    ASSERT_FALSE(running.empty()) << "no services.exe in wmic's list";
    const fs::path data = user_folder() / "AppData/Roaming/zymborks";
    fs::create_directories(data);
    TempDir::write(data / "ZYMBORHI.DAT", "0\r\n");
    const fs::path leftover = data / ("ZYMBORHI.DAT." + running + ".new");
    TempDir::write(leftover, "4560\r\n");
    TempDir::write("game_over.sim", "9500 key F2\n440000 end\n");  // the game over saves 0 at 427 s
    ASSERT_EQ(run_command("cd '" + data.string() + "' && " + windows_sim + " '" + fs::absolute("game_over.sim").string() + "'").status, 0);
    EXPECT_FALSE(fs::exists(leftover)) << leftover;
    EXPECT_EQ(best_score(), "0\r\n");
    EXPECT_EQ(running_process_id("services.exe"), running) << "services.exe ended meanwhile";
}

// The installer asks for no administrator: it puts the game in the user's own programs
// folder with a Start-menu entry; its uninstaller takes all that away and leaves the
// best score.
TEST_F(UnderWine, TheInstallerInstallsForTheUserAndItsUninstallerKeepsTheBestScore) {
    ASSERT_EQ(run_command(std::string(kWine) + " '" + ZYM_WINDOWS_SETUP + "' /S").status, 0);
    const fs::path user = user_folder();
    const fs::path programs = user / "AppData/Local/Programs/Zymborks";
    const fs::path entry = user / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/The Zymborks.lnk";
    for (const char* file : {"zymborks.exe", "tools/zymborks-sim.exe", "SDL2.dll", "README.txt", "licences.txt",
                             "LICENSE.txt", "GPL-2.txt", "licences/SDL2.txt", "uninstall.exe"})
        EXPECT_TRUE(fs::exists(programs / file)) << file;
    EXPECT_TRUE(fs::exists(entry));

    fs::create_directories(user / "AppData/Roaming/zymborks");
    TempDir::write(user / "AppData/Roaming/zymborks/ZYMBORHI.DAT", "4560\r\n");
    // The uninstaller runs from a copy of itself that it starts, and is waited for
    // through the prefix's server.
    ASSERT_EQ(run_command(std::string(kWine) + " '" + (programs / "uninstall.exe").string() + "' /S").status, 0);
    run_command("/usr/lib/wine/wineserver -w");
    EXPECT_FALSE(fs::exists(programs));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(best_score(), "4560\r\n");
}

// The installer's silent run takes the folder it is given (/D, last and unquoted, so
// here one with no blank that Wine would quote): the game there, the runner in its
// tools folder, a Start-menu entry, and Settings > Apps told the publisher, the version,
// the size and the icon; no web address, as there is none. The uninstaller takes the
// key away again.
TEST_F(UnderWine, TheInstallersSilentRunPutsTheGameInTheFolderGivenAndTellsSettingsAboutIt) {
    const fs::path folder = dir_.path() / "prefix/drive_c/Games/Zymborks";
    // Over an earlier installation, whose runner lay beside the game: it goes.
    fs::create_directories(folder);
    TempDir::write(folder / "zymborks-sim.exe", "MZ");
    ASSERT_EQ(run_command(std::string(kWine) + " '" + ZYM_WINDOWS_SETUP + "' /S '/D=C:\\Games\\Zymborks'").status, 0);
    std::uintmax_t bytes = 0;
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            files.insert(fs::relative(entry.path(), folder).generic_string());
            bytes += entry.file_size();
        }
    const std::set<std::string> expected = {
        "zymborks.exe", "SDL2.dll", "README.txt", "licences.txt", "LICENSE.txt", "GPL-2.txt", "uninstall.exe",
        "tools/zymborks-sim.exe", "licences/SDL2.txt", "licences/console-data.txt", "licences/gcc-runtime.txt",
        "licences/mingw-w64-runtime.txt", "licences/zlib.txt"};
    EXPECT_EQ(files, expected);
    EXPECT_TRUE(fs::exists(user_folder() / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/The Zymborks.lnk"));

    EXPECT_EQ(uninstall_value("DisplayName"), "The Zymborks");
    EXPECT_EQ(uninstall_value("DisplayVersion"), ZYM_VERSION);
    EXPECT_EQ(uninstall_value("Publisher"), "The Zymborks developers");
    EXPECT_EQ(uninstall_value("DisplayIcon"), "C:\\Games\\Zymborks\\zymborks.exe,0");
    EXPECT_EQ(uninstall_value("UninstallString"), "\"C:\\Games\\Zymborks\\uninstall.exe\"");
    EXPECT_EQ(uninstall_value("URLInfoAbout"), "");
    // In KB, the files as installed.
    const std::string size = uninstall_value("EstimatedSize");
    ASSERT_FALSE(size.empty());
    EXPECT_EQ(std::stoul(size, nullptr, 16), bytes / 1024);

    ASSERT_EQ(run_command(std::string(kWine) + " '" + (folder / "uninstall.exe").string() + "' /S").status, 0);
    run_command("/usr/lib/wine/wineserver -w");
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(uninstall_value("DisplayName"), "");
}

// What Explorer, the Start menu and a file's properties show of both programs, read
// back from them: the game's icon at every size, the version information, and the
// manifest's DPI awareness beside its UTF-8 code page. icoutils reads them on Linux.
TEST(WindowsPrograms, CarryTheGamesIconTheVersionAndDpiAwareness) {
    ASSERT_EQ(run_command("command -v wrestool icotool").status, 0)
        << "no wrestool or icotool: install icoutils (make windows-test-deps does)";
    TempDir dir;
    ASSERT_EQ(run_command("unzip -q '" + std::string(ZYM_WINDOWS_ZIP) + "' -d zip").status, 0);
    const fs::path folder = fs::absolute(*fs::directory_iterator("zip"));
    std::string sizes;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        sizes += "--width=" + std::to_string(size) + " --height=" + std::to_string(size) + " --bit-depth=32\n";
    const struct {
        const char* file;
        const char* description;
    } programs[] = {{"zymborks.exe", "The Zymborks"},
                    {"tools/zymborks-sim.exe", "The Zymborks without a window, played by a script"}};
    for (const auto& program : programs) {
        const std::string exe = "'" + (folder / program.file).string() + "'";
        // The one icon group, every picture 32 bits deep.
        const Ran icons = run_command("wrestool -x -t14 " + exe + " -o icon.ico && icotool -l icon.ico | "
                                      "sed 's/.*\\(--width\\)/\\1/; s/ --palette-size=0//'");
        EXPECT_EQ(icons.out, sizes) << program.file;

        // The version's strings in UTF-16: each ends in a 0, shown here as "|".
        const Ran version = run_command("wrestool -x --raw -t16 " + exe);
        std::string strings;
        for (std::size_t i = 0; i + 1 < version.out.size(); i += 2) {
            const char c = version.out[i];
            if (c != 0 || (!strings.empty() && strings.back() != '|')) strings += c == 0 ? '|' : c;
        }
        const std::string name = fs::path(program.file).filename().string();
        for (const std::string& value : std::initializer_list<std::string>{
                 "ProductName|The Zymborks|", "ProductVersion|" ZYM_VERSION "|", "FileVersion|" ZYM_VERSION "|",
              "FileDescription|" + std::string(program.description) + "|", "OriginalFilename|" + name + "|",
              "InternalName|" + name.substr(0, name.size() - 4) + "|", "CompanyName|The Zymborks developers|",
              "LegalCopyright|Copyright (c) 2026 The Zymborks developers; MIT licence"})
            EXPECT_NE(strings.find(value), std::string::npos) << program.file << ": " << value << " in " << strings;

        const Ran manifest = run_command("wrestool -x --raw -t24 " + exe);
        for (const char* setting :
             {"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, "
              "PerMonitor</dpiAwareness>",
              "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
              "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8</activeCodePage>"})
            EXPECT_NE(manifest.out.find(setting), std::string::npos) << program.file << ": " << setting;
    }
}

}  // namespace
}  // namespace zym::testing
