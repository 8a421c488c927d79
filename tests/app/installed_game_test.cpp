// The installed game as a player meets it: installed by the test into a scratch prefix,
// started under an X server of its own (1920 x 1080, no window manager, -noreset so that
// xset's settings hold) and driven from outside with xdotool.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "support/png_reader.hpp"
#include "support/window_driver.hpp"
#include "support/xvfb.hpp"

namespace zym::testing {
namespace {

namespace fs = std::filesystem;

constexpr long long kMs = 1'000'000;

// A script time ("12994.065934") in whole nanoseconds.
long long nanos_of(const std::string& time) {
    const auto dot = time.find('.');
    return std::stoll(time.substr(0, dot)) * kMs + std::stoll(time.substr(dot + 1));
}

std::vector<std::uint8_t> bytes(const std::string& path) {
    const std::string text = read_text(path);
    return {text.begin(), text.end()};
}

// The window at scale 2, halved back to 640 x 480.
Image halved(const Grab& grab) {
    Image image;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const auto p = grab.at(2 * x, 2 * y);
            image.rgb.insert(image.rgb.end(), p.begin(), p.end());
        }
    return image;
}

struct Area {
    const char* name;
    int left, top, right, bottom;  // inclusive
};

// Pixels of `area` that differ between two pictures.
int differing(const Image& a, const Image& b, const Area& area) {
    int count = 0;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x) count += a.at(x, y) != b.at(x, y);
    return count;
}

// Whether the pause line shows: white letters on row 120 of the panel.
bool pause_line_shown(const Image& picture) {
    for (int x = 384; x < 632; ++x)
        if (picture.at(x, 120) == std::array<std::uint8_t, 3>{255, 255, 255}) return true;
    return false;
}

// The state of the game `script` recorded, replayed in zymborks-sim from a file holding 0
// up to just before its F10.
std::string replayed_state(const std::string& sim, const std::string& script) {
    std::ostringstream state;
    state.setf(std::ios::fixed);
    state.precision(6);
    state << stamp_of(script, " key F10") - 1 << " state replay.txt";
    std::ofstream("replay.sim") << insert_line(script, stamp_of(script, " key F10") - 1, state.str());
    std::ofstream("ZYMBORHI.DAT") << "0\r\n";
    EXPECT_EQ(run_command(sim + " replay.sim").status, 0);
    return read_text("replay.txt");
}

class InstalledGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = installed_in_scratch(ZYM_BUILD_DIR, "zymborks-installed");
        server_ = std::make_unique<Xvfb>("1920x1080x24", std::vector<std::string>{"-noreset"});
        ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start (is the xvfb package installed?)";
    }
    static void TearDownTestSuite() {
        server_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    InstalledGame() {
        setenv("DISPLAY", server_->display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        fs::current_path(root_);
    }

    static std::string program(const char* name) { return root_ + "/prefix/bin/" + name; }

    static std::string root_;
    static std::unique_ptr<Xvfb> server_;
};

std::string InstalledGame::root_;
std::unique_ptr<Xvfb> InstalledGame::server_;

TEST_F(InstalledGame, InstallsAMenuEntryIconsManualsListingAndLicences) {
    const std::string prefix = root_ + "/prefix";
    const std::string entry = prefix + "/share/applications/org.zymborks.Zymborks.desktop";
    const Ran valid = run_command("desktop-file-validate " + entry + " 2>&1");
    EXPECT_EQ(valid.status, 0);
    EXPECT_EQ(valid.out, "");
    EXPECT_NE(read_text(entry).find("\nExec=" + prefix + "/bin/zymborks\n"), std::string::npos)
        << read_text(entry);
    // The software centres' listing names that entry, has this release's notes from NEWS
    // and passes the validator as it is.
    const std::string metainfo = prefix + "/share/metainfo/org.zymborks.Zymborks.metainfo.xml";
    const Ran listing = run_command("appstreamcli validate --no-net " + metainfo + " 2>&1");
    EXPECT_EQ(listing.status, 0) << listing.out;
    EXPECT_EQ(listing.out.find("W:"), std::string::npos) << listing.out;
    for (const char* part : {"<launchable type=\"desktop-id\">org.zymborks.Zymborks.desktop</launchable>",
                             "<release version=\"" ZYM_VERSION "\"", "<li>First release: ", "<screenshot type="})
        EXPECT_NE(read_text(metainfo).find(part), std::string::npos) << part;
    for (const char* page : {"zymborks", "zymborks-sim"}) {
        const Ran manual =
            run_command("man -l --warnings " + prefix + "/share/man/man6/" + page + ".6.gz 2>&1 >/dev/null");
        EXPECT_EQ(manual.status, 0) << page;
        EXPECT_EQ(manual.out, "") << page;
    }
    for (const char* size : {"16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        EXPECT_TRUE(fs::exists(prefix + "/share/icons/hicolor/" + size + "/apps/zymborks.png")) << size;
    EXPECT_NE(read_text(prefix + "/share/icons/hicolor/scalable/apps/zymborks.svg").find("<svg"), std::string::npos);
    // The programs hold the console font's glyphs, so the licences both stand there.
    const std::string copyright = read_text(prefix + "/share/doc/zymborks/copyright");
    EXPECT_NE(copyright.find("\nLicense: Expat\n"), std::string::npos);
    EXPECT_NE(copyright.find("\nLicense: GPL-2\n"), std::string::npos);
    EXPECT_NE(copyright.find("console-data"), std::string::npos);
    EXPECT_NE(copyright.find("The complete source of this build is zymborks-" ZYM_VERSION ".tar.gz"), std::string::npos);
    // What only the Debian package holds (its changelog, lintian's overrides) stays out of
    // any other prefix.
    EXPECT_FALSE(fs::exists(prefix + "/share/lintian"));
    EXPECT_FALSE(fs::exists(prefix + "/share/doc/zymborks/changelog.Debian.gz"));

    EXPECT_EQ(run_command(program("zymborks") + " --version").out, "zymborks " ZYM_VERSION "\n");
    const Ran help = run_command(program("zymborks") + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--home"), std::string::npos);
    EXPECT_NE(help.out.find("To quit: Ctrl+Q or close the window"), std::string::npos) << help.out;
    EXPECT_EQ(run_command(program("zymborks-sim") + " --version").out, "zymborks-sim " ZYM_VERSION "\n");
    const Ran sim_help = run_command(program("zymborks-sim") + " --help");
    EXPECT_EQ(sim_help.status, 0);
    for (const char* word : {"--wav", "key NAME", "type TEXT", "shot FILE", "state FILE", "end", "Exit status"})
        EXPECT_NE(sim_help.out.find(word), std::string::npos) << word;
}

TEST_F(InstalledGame, WithoutADisplayItSaysSoInOneLineAndStops) {
    const Ran ran = run_command("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 " +
                                program("zymborks") + " 2>&1; echo status $?");
    EXPECT_EQ(ran.out, "zymborks: no display: neither WAYLAND_DISPLAY nor DISPLAY is set\nstatus 2\n");
}

TEST_F(InstalledGame, PlaysFromTheMenuWithTheGamesOwnKeyRepeat) {
    // The title as the simulator draws it once the prompt is lettered.
    fs::create_directories("sim");
    fs::current_path("sim");
    std::ofstream("ZYMBORHI.DAT") << "0\r\n";
    std::ofstream("title.sim") << "9000 shot title.png\n9000 end\n";
    ASSERT_EQ(run_command(program("zymborks-sim") + " title.sim").status, 0);
    const Image title = decode_png(bytes("title.png"));
    ASSERT_FALSE(title.rgb.empty());

    // Started as the menu starts it, from a folder with no high-score file and an empty
    // data folder, with the X server's own key repeat off.
    fs::current_path(root_);
    fs::create_directories("data");
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);  // the settings folder made here too
    ASSERT_EQ(run_command("xset r off").status, 0);
    ASSERT_NE(run_command("xset q").out.find("auto repeat:  off"), std::string::npos);
    Child game({program("zymborks"), "--home", "--mute", "--record", "game.sim"});
    const std::string window = find_window("The Zymborks", 10000);
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    EXPECT_EQ(read_text("data/zymborks/ZYMBORHI.DAT"), "0\r\n");
    EXPECT_FALSE(fs::exists("ZYMBORHI.DAT"));

    // Scale 2 on this screen, and no smaller than the picture.
    const std::string hints = run_command("xprop -id " + window + " WM_NORMAL_HINTS").out;
    EXPECT_NE(hints.find("program specified minimum size: 640 by 480"), std::string::npos) << hints;
    EXPECT_NE(run_command("xprop -id " + window + " _NET_WM_ICON").out.find("Icon (64 x 64)"), std::string::npos);
    const Area prompt{"the prompt's row", 368, 112, 511, 127};  // the bar sweeps on from x = 512
    Grab grab;
    for (int waited = 0; waited < 30000; waited += 250) {
        grab = grab_window(window);
        if (grab.width == 1280 && grab.height == 960 && differing(halved(grab), title, prompt) == 0) break;
        pause_for(250);
    }
    ASSERT_EQ(grab.width, 1280);
    ASSERT_EQ(grab.height, 960);
    for (const Area& area : {Area{"the title lettering", 0, 0, 639, 99}, Area{"the panel", 368, 128, 639, 479}, prompt})
        EXPECT_EQ(differing(halved(grab), title, area), 0) << area.name;

    // A game, Right held for a second, then the pause and quit.
    press_key(window, "F2");
    pause_for(3500);
    run_command("xdotool windowfocus --sync " + window + " keydown Right");
    pause_for(1000);
    run_command("xdotool keyup Right");
    pause_for(500);
    press_key(window, "F1");
    pause_for(700);
    const Image paused = halved(grab_window(window));
    press_key(window, "F10");
    EXPECT_EQ(game.wait(5000), 0);

    // The recording holds the press and then the game's own repeats, on its timeline.
    const std::string script = read_text("game.sim");
    std::istringstream lines(script);
    std::vector<long long> rights;
    for (std::string line; std::getline(lines, line);)
        if (line.find(" key Right") != std::string::npos) rights.push_back(nanos_of(line.substr(0, line.find(' '))));
    ASSERT_GE(rights.size(), 14u) << script;
    EXPECT_LE(rights.size(), 18u) << script;
    for (std::size_t k = 1; k < rights.size(); ++k)
        EXPECT_EQ(rights[k] - rights[0], 250 * kMs + static_cast<long long>(k - 1) * 50 * kMs) << k;
    EXPECT_GE(rights[0] - nanos_of(std::to_string(stamp_of(script, " key F2"))), 3000 * kMs);

    // Replayed from the file the game started with, the cannon stands where they put it
    // and the pause line shows as it did in the window.
    const double f1 = stamp_of(script, " key F1"), f10 = stamp_of(script, " key F10");
    std::ostringstream state, shot;
    state.setf(std::ios::fixed);
    shot.setf(std::ios::fixed);
    state.precision(6);
    shot.precision(6);
    state << f1 - 1 << " state replay.txt";
    shot << (f1 + f10) / 2 << " shot replay.png";
    std::ofstream("replay.sim") << insert_line(insert_line(script, f1 - 1, state.str()), (f1 + f10) / 2, shot.str());
    std::ofstream("ZYMBORHI.DAT") << "0\r\n";
    ASSERT_EQ(run_command(program("zymborks-sim") + " replay.sim").status, 0);
    EXPECT_NE(read_text("replay.txt").find("\ncannon_x " + std::to_string(40 + 6 * rights.size()) + "\n"),
              std::string::npos)
        << read_text("replay.txt");
    const Image replayed = decode_png(bytes("replay.png"));
    ASSERT_FALSE(replayed.rgb.empty());
    EXPECT_EQ(differing(paused, replayed, {"the pause line", 384, 112, 631, 127}), 0);
    EXPECT_TRUE(pause_line_shown(paused));
}

TEST_F(InstalledGame, AtHomeKeepsTheBestScoreInTheDataFolderAndPlaysWithThePlayersKeys) {
    // A new player: a fresh home folder, nothing set, started from an empty folder.
    const std::string home = root_ + "/player", previous_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    fs::create_directories(home);
    fs::create_directories(root_ + "/empty");
    fs::current_path(root_ + "/empty");
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    const auto play = [&](std::vector<std::string> argv, const std::vector<const char*>& keys) {
        Child game(std::move(argv));
        const std::string window = find_window("The Zymborks", 10000);
        EXPECT_FALSE(window.empty()) << "the window did not appear";
        pause_for(10000);  // the title letters its prompt before F2 counts
        for (const char* key : keys) {
            press_key(window, key);
            pause_for(400);
        }
        pause_for(600);
        const Image picture = halved(grab_window(window));
        press_key(window, "F10");
        EXPECT_EQ(game.wait(5000), 0);
        return picture;
    };

    // No option: the data folder, made with a file holding 0; Escape pauses.
    EXPECT_TRUE(pause_line_shown(play({program("zymborks")}, {"F2", "Escape"})));
    EXPECT_EQ(read_text(home + "/.local/share/zymborks/ZYMBORHI.DAT"), "0\r\n");
    EXPECT_TRUE(fs::is_empty(root_ + "/empty"));

    // The settings folder too, the player's alone, so that a file can be saved in it.
    EXPECT_EQ(fs::status(home + "/.config/zymborks").permissions(), fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(home + "/.config/zymborks"));

    // A settings file binding Space to fire and A to left: the recording holds the
    // game's own keys, which the simulator replays.
    std::ofstream(home + "/.config/zymborks/zymborks.conf")
        << "# mine\nkey.fire = Space\nkey.left = A, Left\nmute = yes\n";
    EXPECT_TRUE(pause_line_shown(
        play({program("zymborks"), "--record", "game.sim"}, {"F2", "a", "space", "a", "Escape"})));
    const std::string script = read_text("game.sim");
    for (const char* key : {" key Left\n", " key Up\n", " key F1\n", " key F10\n"})
        EXPECT_NE(script.find(key), std::string::npos) << key << script;
    for (const char* key : {" key a\n", " key A\n", " key Space\n", " key  \n", " key Escape\n"})
        EXPECT_EQ(script.find(key), std::string::npos) << key << script;
    const std::string state = replayed_state(program("zymborks-sim"), script);
    EXPECT_NE(state.find("\ncannon_x 28\n"), std::string::npos) << state;  // two steps left of 40
    EXPECT_NE(state.find("\npaused 1\n"), std::string::npos) << state;

    // --here: the current folder's file, under the original rule: none there is an error.
    fs::remove("ZYMBORHI.DAT");
    const Ran here = run_command("timeout 5 " + program("zymborks") + " --here --mute 2>&1");
    EXPECT_NE(here.out.find("zymborks: ZYMBORHI.DAT: File not found"), std::string::npos) << here.out;
    EXPECT_FALSE(fs::exists("ZYMBORHI.DAT"));
    setenv("HOME", previous_home.c_str(), 1);
}

}  // namespace
}  // namespace zym::testing
