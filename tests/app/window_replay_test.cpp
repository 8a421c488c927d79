// A game played in the real window, with real key presses, and recorded: replayed in
// zymborks-sim it is the same game, to the pixel.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "support/png_reader.hpp"
#include "support/temp_dir.hpp"
#include "support/window_driver.hpp"
#include "support/xvfb.hpp"

namespace zym::testing {
namespace {

// A time in a script line's form.
std::string at(double ms, const std::string& event) {
    std::ostringstream line;
    line.setf(std::ios::fixed);
    line.precision(6);
    line << ms << ' ' << event;
    return line.str();
}

// The times of every line of `script` that ends in `what`, in milliseconds.
std::vector<double> stamps_of(const std::string& script, const std::string& what) {
    std::vector<double> stamps;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
        if (line.ends_with(what)) stamps.push_back(std::stod(line));
    return stamps;
}

// The first stamp after `time` among `stamps`.
double next_after(const std::vector<double>& stamps, double time) {
    for (const double stamp : stamps)
        if (stamp > time) return stamp;
    return time + 1;
}

// The real game under an X server of the test's own, recording into game.sim, from a
// best-score file of 0.
class WindowReplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start (is the xvfb package installed?)";
        setenv("DISPLAY", server_.display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // the sound path runs, with no card to hear it
        TempDir::write("ZYMBORHI.DAT", "0\r\n");
    }

    // The game's window, once its title has lettered its prompt and F2 counts.
    static std::string title_window() {
        const std::string window = find_window("The Zymborks", 10000);
        if (!window.empty()) pause_for(10000);
        return window;
    }

    // The recording, replayed in zymborks-sim from the file it started with, with a picture
    // taken at each of `times`: how many pixels of each differ from `grabs`.
    std::vector<int> replay(std::string script, const std::vector<double>& times, const std::vector<Grab>& grabs) {
        for (std::size_t i = 0; i < times.size(); ++i)
            script = insert_line(script, times[i], at(times[i], "shot replay" + std::to_string(i) + ".png"));
        TempDir::write("replay.sim", script);
        TempDir::write("ZYMBORHI.DAT", "0\r\n");
        replay_status = run_command(std::string(ZYM_SIM) + " replay.sim 2> replay.txt").status;
        replay_errors = TempDir::read("replay.txt");
        std::vector<int> differing;
        for (std::size_t i = 0; i < times.size(); ++i) {
            const std::string png = TempDir::read("replay" + std::to_string(i) + ".png");
            const Image replayed = decode_png(std::vector<std::uint8_t>(png.begin(), png.end()));
            int off = -1;
            if (!replayed.rgb.empty() && grabs[i].width == 640 && grabs[i].height == 480) {
                off = 0;
                for (int y = 0; y < 480; ++y)
                    for (int x = 0; x < 640; ++x) off += grabs[i].at(x, y) != replayed.at(x, y);
            }
            differing.push_back(off);
        }
        return differing;
    }

    Xvfb server_{"1280x1024x24"};
    TempDir dir_;
    int replay_status = -1;
    std::string replay_errors;
};

TEST_F(WindowReplay, AWindowGameReplaysInTheSimulatorToThePixel) {
    Child game({ZYM_GAME, "--here", "--scale", "1", "--record", "game.sim"});
    const std::string window = title_window();
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    for (const char* key : {"F2", "", "Left", "Left", "Right", "Up", "", "Left", "Up", "", "F1"}) {
        if (*key) press_key(window, key);
        pause_for(300);
    }
    pause_for(700);
    const Grab paused = grab_window(window);
    press_key(window, "F10");
    ASSERT_EQ(game.wait(5000), 0);

    // The recording: the version and the starting file, then the keys handed over, then the end.
    std::string script = read_text("game.sim");
    const std::string first = script.substr(0, script.find('\n'));
    EXPECT_TRUE(first.starts_with("# zymborks ")) << first;
    EXPECT_TRUE(first.ends_with(" recording; ZYMBORHI.DAT held: 0%0D%0A")) << first;
    const double f1 = stamp_of(script, " key F1"), f10 = stamp_of(script, " key F10");
    ASSERT_LT(f1, f10);
    script = insert_line(script, (f1 + f10) / 2 + 0.001, at((f1 + f10) / 2 + 0.001, "state replay.txt"));
    EXPECT_EQ(replay(script, {(f1 + f10) / 2}, {paused}), std::vector<int>{0});
    EXPECT_EQ(replay_status, 0) << replay_errors;
    // And it was a game, paused there.
    const std::string vars = TempDir::read("replay.txt");
    EXPECT_NE(vars.find("\npaused 1\n"), std::string::npos) << vars;
    EXPECT_NE(vars.find("\nwave 1\n"), std::string::npos) << vars;
}

TEST_F(WindowReplay, AStoppedGameAndAKilledOneReplayToThePixel) {
    Child game({ZYM_GAME, "--here", "--scale", "1", "--record", "game.sim"});
    const std::string window = title_window();
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    for (const char* key : {"F2", "", "Left", "Right", "Up", ""}) {
        if (*key) press_key(window, key);
        pause_for(300);
    }
    // Stopped for 0.3 s, as a debugger or a suspended terminal would, while F1 is pressed.
    const auto stopped = std::chrono::steady_clock::now();
    kill(game.pid(), SIGSTOP);
    pause_for(100);
    press_key(window, "F1");
    std::this_thread::sleep_until(stopped + std::chrono::milliseconds(300));
    kill(game.pid(), SIGCONT);
    pause_for(1000);
    std::vector<Grab> paused{grab_window(window)};
    for (const char* key : {"F2", "", "Left", "Up", "Left", "", "F1"}) {
        if (*key) press_key(window, key);
        pause_for(300);
    }
    pause_for(700);
    paused.push_back(grab_window(window));
    // Killed: nothing of the program runs after this.
    kill(game.pid(), SIGKILL);
    EXPECT_EQ(game.wait(5000), 128 + SIGKILL);

    const std::string script = read_text("game.sim");
    EXPECT_EQ(script.find(" end\n"), std::string::npos) << script;
    const std::vector<double> f1 = stamps_of(script, " key F1");
    ASSERT_EQ(f1.size(), 2u) << script;
    const double resumed = next_after(stamps_of(script, " key F2"), f1[0]);
    EXPECT_EQ(replay(script, {(f1[0] + resumed) / 2, f1[1] + 1}, paused), (std::vector<int>{0, 0}));
    EXPECT_EQ(replay_status, 0) << replay_errors;
    EXPECT_NE(replay_errors.find("replaying to its last key"), std::string::npos) << replay_errors;
}

TEST_F(WindowReplay, AGameOnAMachineWithEveryCoreBusyReplaysToThePixel) {
    Child game({ZYM_GAME, "--here", "--scale", "1", "--record", "game.sim"});
    const std::string window = title_window();
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    press_key(window, "F2");
    pause_for(300);
    std::vector<Grab> paused;
    {
        // A busy loop on every core; and the game, as on a machine with more work than
        // cores, gets none for 150 ms at a time, every 250 ms.
        std::vector<std::unique_ptr<Child>> busy;
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            busy.push_back(std::make_unique<Child>(std::vector<std::string>{"/bin/sh", "-c", "while :; do :; done"}));
        for (int round = 0; round < 3; ++round) {
            {
                std::jthread starve([&](std::stop_token stop) {
                    while (!stop.stop_requested()) {
                        kill(game.pid(), SIGSTOP);
                        pause_for(150);
                        kill(game.pid(), SIGCONT);
                        pause_for(100);
                    }
                });
                // A key every 60 ms, the last one pausing the game to look at it.
                run_command("xdotool windowfocus --sync " + window +
                            " key --delay 60 Left Left Up Right Left Up Right Right Up Left Left Up Right Left Up Right F1");
            }
            pause_for(1000);
            paused.push_back(grab_window(window));
            press_key(window, round < 2 ? "F2" : "F10");
        }
    }
    ASSERT_EQ(game.wait(5000), 0);

    const std::string script = read_text("game.sim");
    const std::vector<double> f1 = stamps_of(script, " key F1");
    ASSERT_EQ(f1.size(), 3u) << script;
    std::vector<double> shots;
    std::vector<double> resumed = stamps_of(script, " key F2");
    resumed.push_back(stamps_of(script, " key F10").at(0));
    for (const double stamp : f1) shots.push_back((stamp + next_after(resumed, stamp)) / 2);
    EXPECT_EQ(replay(script, shots, paused), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(replay_status, 0) << replay_errors;
    EXPECT_GE(stamps_of(script, " key Left").size(), 3 * 6u) << script;  // every key came
}

TEST_F(WindowReplay, LeavingTheWindowInAGamePausesItAsAnF1ThatReplaysToThePixel) {
    Child manager({"/usr/bin/openbox"});
    ASSERT_TRUE(window_manager_runs(10000)) << "openbox did not start (is the openbox package installed?)";
    Child game({ZYM_GAME, "--here", "--scale", "1", "--record", "game.sim"});
    const std::string window = title_window();
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    // The focus given to the root window, as when another window is chosen.
    const Ran root = run_command("xwininfo -root | awk '/Window id/ {print $4}'");
    ASSERT_EQ(root.status, 0);
    const std::string away = "xdotool windowfocus " + root.out.substr(0, root.out.find('\n'));
    run_command(away);  // on the title: nothing to pause
    pause_for(300);
    for (const char* key : {"F2", "", "Left", "Up", "Right"}) {
        if (*key) press_key(window, key);
        pause_for(300);
    }
    run_command(away);
    pause_for(1000);
    const Grab paused = grab_window(window);
    press_key(window, "F10");  // the pause's own way out
    ASSERT_EQ(game.wait(5000), 0);

    const std::string script = read_text("game.sim");
    const std::vector<double> f1 = stamps_of(script, " key F1");
    ASSERT_EQ(f1.size(), 1u) << script;
    EXPECT_GT(f1[0], stamp_of(script, " key Right"));
    const double f10 = stamp_of(script, " key F10");
    const double shot = (f1[0] + f10) / 2;
    EXPECT_EQ(replay(insert_line(script, shot + 0.001, at(shot + 0.001, "state replay.txt")), {shot}, {paused}),
              std::vector<int>{0});
    EXPECT_EQ(replay_status, 0) << replay_errors;
    EXPECT_NE(TempDir::read("replay.txt").find("\npaused 1\n"), std::string::npos);
}

TEST_F(WindowReplay, ARecordingThatCannotBeWrittenEndsTheGameWithAFailure) {
    // Writing into the recording fails from its first byte (a file size limit of 0); what
    // the game says comes through a pipe, which no such limit stops.
    std::FILE* output = popen(("sh -c 'trap \"\" XFSZ; ulimit -f 0; exec \"$0\" --here --scale 1 --record game.sim' " +
                               std::string(ZYM_GAME) + " 2>&1")
                                  .c_str(),
                              "r");
    ASSERT_TRUE(output);
    const std::string window = find_window("The Zymborks", 10000);
    const Ran pid = run_command("xdotool getwindowpid " + window);
    if (pid.status == 0) kill(std::stoi(pid.out), SIGTERM);  // as the desktop's close button would
    std::string said;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, output)) > 0;) said.append(buffer, n);
    const int status = pclose(output);
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(said.find("cannot write the recording game.sim: File too large"), std::string::npos) << said;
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
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);  // the settings folder made here too
    std::filesystem::create_directory("zymborks");
    TempDir::write("zymborks/ZYMBORHI.DAT", "90\r\n");
    for (const char* where : {"", " --home"}) {
        const Ran home = run_command(std::string(ZYM_GAME) + where + " --record zymborks/ZYMBORHI.DAT 2>&1");
        EXPECT_EQ(home.status, 2) << home.out;
        EXPECT_EQ(TempDir::read("zymborks/ZYMBORHI.DAT"), "90\r\n");
    }
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace zym::testing
