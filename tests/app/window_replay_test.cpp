// A game played in the real window, with real key presses, and recorded: replayed in
// zymborks-sim it is the same game, to the pixel.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "png_reader.hpp"
#include "temp_dir.hpp"
#include "window_driver.hpp"
#include "xvfb.hpp"

namespace zym::testing {
namespace {

TEST(WindowReplay, AWindowGameReplaysInTheSimulatorToThePixel) {
    Xvfb server("1280x1024x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start (is the xvfb package installed?)";
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // the sound path runs, with no card to hear it
    TempDir dir;
    TempDir::write("ZYMBORHI.DAT", "0\r\n");
    TempDir::write("start.DAT", "0\r\n");

    Child game({ZYM_GAME, "--here", "--scale", "1", "--record", "game.sim"});
    const std::string window = find_window("The Zymborks", 10000);
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    pause_for(10000);  // the title letters its prompt before F2 counts
    for (const char* key : {"F2", "", "Left", "Left", "Right", "Up", "", "Left", "Up", "", "F1"}) {
        if (*key) press_key(window, key);
        pause_for(300);
    }
    pause_for(700);
    const Grab paused = grab_window(window);
    press_key(window, "F10");
    ASSERT_EQ(game.wait(5000), 0);
    ASSERT_EQ(paused.width, 640);
    ASSERT_EQ(paused.height, 480);

    // The recording: the version and the starting file, then the keys handed over, then the end.
    const std::string script = read_text("game.sim");
    const std::string first = script.substr(0, script.find('\n'));
    EXPECT_TRUE(first.starts_with("# zymborks ")) << first;
    EXPECT_TRUE(first.ends_with(" recording; ZYMBORHI.DAT held: 0%0D%0A")) << first;
    const double f1 = stamp_of(script, " key F1"), f10 = stamp_of(script, " key F10");
    ASSERT_LT(f1, f10);
    std::ostringstream shot;
    shot.setf(std::ios::fixed);
    shot.precision(6);
    shot << (f1 + f10) / 2 << " shot replay.png";
    std::ostringstream state;
    state.setf(std::ios::fixed);
    state.precision(6);
    state << (f1 + f10) / 2 << " state replay.txt";
    TempDir::write("replay.sim", insert_line(insert_line(script, (f1 + f10) / 2, shot.str()), (f1 + f10) / 2 + 0.001,
                                             state.str()));

    TempDir::write("ZYMBORHI.DAT", TempDir::read("start.DAT"));
    ASSERT_EQ(run_command(std::string(ZYM_SIM) + " replay.sim").status, 0);
    const std::string png = TempDir::read("replay.png");
    const Image replayed = decode_png(std::vector<std::uint8_t>(png.begin(), png.end()));
    ASSERT_FALSE(replayed.rgb.empty());
    int differing = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) differing += paused.at(x, y) != replayed.at(x, y);
    EXPECT_EQ(differing, 0);
    // And it was a game, paused there.
    const std::string vars = TempDir::read("replay.txt");
    EXPECT_NE(vars.find("\npaused 1\n"), std::string::npos) << vars;
    EXPECT_NE(vars.find("\nwave 1\n"), std::string::npos) << vars;
}

TEST(WindowRecording, NeverWritesIntoTheBestScoreNorIntoAnythingButAFile) {
    TempDir dir;
    TempDir::write("ZYMBORHI.DAT", "750\r\n");
    std::filesystem::create_directory("folder");
    std::filesystem::create_symlink("ZYMBORHI.DAT", "link.sim");
    std::filesystem::create_hard_link("ZYMBORHI.DAT", "hard.sim");
    ASSERT_EQ(mkfifo("fifo.sim", 0600), 0);
    // Refused before the display is even looked for: none is there to be found.
    setenv("DISPLAY", ":9999", 1);
    struct Case {
        const char* path;
        const char* says;
    };
    for (const Case& c : {Case{"ZYMBORHI.DAT", "best-score file"}, Case{"./folder/../ZYMBORHI.DAT", "best-score file"},
                          Case{"link.sim", "best-score file"}, Case{"hard.sim", "best-score file"},
                          Case{"fifo.sim", "not a regular file"}, Case{"/dev/full", "not a regular file"},
                          Case{"folder", "not a regular file"}, Case{"none/game.sim", "No such file"}}) {
        const Ran ran = run_command(std::string(ZYM_GAME) + " --here --record " + c.path + " 2>&1");
        EXPECT_EQ(ran.status, 2) << c.path;
        EXPECT_NE(ran.out.find(c.says), std::string::npos) << c.path << ": " << ran.out;
        EXPECT_EQ(TempDir::read("ZYMBORHI.DAT"), "750\r\n") << c.path;
    }
    // By default (and with --home), the best score in the data folder is the one kept safe.
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    std::filesystem::create_directory("zymborks");
    TempDir::write("zymborks/ZYMBORHI.DAT", "90\r\n");
    for (const char* where : {"", " --home"}) {
        const Ran home = run_command(std::string(ZYM_GAME) + where + " --record zymborks/ZYMBORHI.DAT 2>&1");
        EXPECT_EQ(home.status, 2) << home.out;
        EXPECT_EQ(TempDir::read("zymborks/ZYMBORHI.DAT"), "90\r\n");
    }
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace zym::testing
