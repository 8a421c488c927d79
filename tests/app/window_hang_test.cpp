// Servers that accept the connection and never answer, and the signals that end a
// program: the real window either ends saying which display does not answer, falls back
// to one that does, or plays silently, all within the bound; SIGTERM, SIGINT or SIGHUP
// end it within a second whatever it is doing, the recording whole; and a settings file
// that never ends is refused at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"
#include "support/window_driver.hpp"
#include "support/xvfb.hpp"

namespace zym::testing {
namespace {

constexpr int kBoundMs = 3000;  // how long the game may try a server

// A Unix socket that takes connections into its backlog and never says a word.
class MuteSocket {
public:
    explicit MuteSocket(std::string path) : path_(std::move(path)) {
        unlink(path_.c_str());
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 16) != 0)
            path_.clear();
    }
    ~MuteSocket() {
        close(fd_);
        if (!path_.empty()) unlink(path_.c_str());
    }
    MuteSocket(const MuteSocket&) = delete;
    MuteSocket& operator=(const MuteSocket&) = delete;

    const std::string& path() const { return path_; }  // empty when it could not listen

private:
    std::string path_;
    int fd_ = -1;
};

// An X display number no server has taken.
int free_display_number() {
    mkdir("/tmp/.X11-unix", 01777);
    for (int number = 400 + getpid() % 100;; ++number) {
        struct stat info;
        if (stat(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), &info) != 0 &&
            stat(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), &info) != 0)
            return number;
    }
}

void set_or_unset(const char* name, const std::string& value) {
    if (value.empty()) unsetenv(name);
    else setenv(name, value.c_str(), 1);
}

// The game, recording into game.sim, its messages into errors.txt.
class WindowHang : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start (is the xvfb package installed?)";
        ASSERT_FALSE(mute_.path().empty());
        TempDir::write("ZYMBORHI.DAT", "0\r\n");
    }
    void TearDown() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "PULSE_SERVER", "SDL_AUDIODRIVER"}) unsetenv(name);
    }

    // The environment's display, Wayland display and sound server.
    static void environment(const std::string& display, const std::string& wayland, const std::string& pulse) {
        set_or_unset("DISPLAY", display);
        set_or_unset("WAYLAND_DISPLAY", wayland);
        set_or_unset("PULSE_SERVER", pulse);
        set_or_unset("SDL_AUDIODRIVER", pulse.empty() ? "dummy" : "pulseaudio");
    }
    static std::vector<std::string> game_command() {
        return {"/bin/sh", "-c", std::string("exec '") + ZYM_GAME + "' --here --scale 1 --record game.sim 2>errors.txt"};
    }
    // What the game said on standard error, without the report of the leaks the sanitized
    // build was told to overlook (SDL's sound and Wayland libraries leave some).
    static std::string errors() {
        const std::string text = read_text("errors.txt");
        return text.substr(0, text.find("-----------------------------------------------------\nSuppressions used:"));
    }
    // Whether the recording is whole: it ends as a quit ends it, and replays to its end
    // (a game ended before its window came never read its best score: no header).
    static bool recording_whole() {
        return read_text("game.sim").ends_with(" end\n") &&
               run_command(std::string(ZYM_SIM) + " game.sim 2>/dev/null").status == 0;
    }

    Xvfb server_{"1280x1024x24"};
    TempDir dir_;
    MuteSocket mute_{(dir_.path() / "mute").string()};
};

TEST_F(WindowHang, EndsFallsBackOrPlaysSilentlyWithinTheBound) {
    const int number = free_display_number();
    const MuteSocket mute_x("/tmp/.X11-unix/X" + std::to_string(number));
    ASSERT_FALSE(mute_x.path().empty());
    const std::string mute_display = ":" + std::to_string(number), mute = mute_.path();
    const struct {
        const char* what;
        std::string display, wayland, pulse;
        bool plays;           // a window comes; else the game ends with status 2
        std::string message;  // the one line that says what does not answer, if anything
    } cases[] = {
        {"a mute X display", mute_display, "", "", false,
         "zymborks: the display " + mute_display + " does not answer\n"},
        {"a mute Wayland display alone", "", mute, "", false,
         "zymborks: the Wayland display " + mute + " does not answer\n"},
        {"a mute Wayland display beside a working X one", server_.display(), mute, "", true,
         "zymborks: the Wayland display " + mute + " does not answer\n"},
        {"a dead Wayland display beside a working X one", server_.display(), mute + ".gone", "", true, ""},
        {"a mute sound server", server_.display(), "", "unix:" + mute, true,
         "zymborks: the sound server does not answer: playing silently\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        environment(c.display, c.wayland, c.pulse);
        const auto start = std::chrono::steady_clock::now();
        Child game(game_command());
        if (c.plays) {
            ASSERT_FALSE(find_window("The Zymborks", kBoundMs + 3000).empty()) << read_text("errors.txt");
            kill(game.pid(), SIGTERM);
            EXPECT_EQ(game.wait(1000), 0);
        } else {
            EXPECT_EQ(game.wait(kBoundMs + 2000), 2);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kBoundMs + 4000));
        EXPECT_EQ(errors(), c.message);
        EXPECT_TRUE(recording_whole()) << read_text("game.sim");
    }
}

TEST_F(WindowHang, AnEndSignalEndsTheGameWithinASecondWhateverItDoes) {
    const struct {
        const char* what;
        int signal;
        std::vector<const char*> keys;  // pressed once the title has lettered its prompt
        bool connecting = false;        // sent while a mute X display is being tried
    } cases[] = {
        {"while connecting", SIGTERM, {}, true},
        {"on the title", SIGINT, {}},
        {"on the title", SIGHUP, {}},
        {"playing", SIGTERM, {"F2"}},
        {"paused", SIGTERM, {"F2", "F1"}},
        {"in the code prompt", SIGTERM, {"F2", "F4"}},
    };
    const int number = free_display_number();
    const MuteSocket mute_x("/tmp/.X11-unix/X" + std::to_string(number));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(c.signal));
        environment(c.connecting ? ":" + std::to_string(number) : server_.display(), "", "");
        Child game(game_command());
        if (c.connecting) {
            pause_for(kBoundMs / 2);
        } else {
            const std::string window = find_window("The Zymborks", 10000);
            ASSERT_FALSE(window.empty()) << read_text("errors.txt");
            if (!c.keys.empty()) pause_for(10000);  // until F2 counts
            for (const char* key : c.keys) {
                press_key(window, key);
                pause_for(500);
            }
        }
        kill(game.pid(), c.signal);
        EXPECT_EQ(game.wait(1000), 0);
        EXPECT_TRUE(recording_whole()) << read_text("game.sim");
        // It was where the case says: each key was handed over.
        for (const char* key : c.keys)
            EXPECT_NE(read_text("game.sim").find(std::string(" key ") + key + "\n"), std::string::npos) << key;
    }
}

// A settings file that would never end, or never begin, is refused at once: the game
// says so and goes on with the defaults, as --print-config shows.
TEST(SettingsThatNeverEnd, AreRefusedAtOnce) {
    TempDir dir;
    ASSERT_EQ(mkfifo("fifo.conf", 0600), 0);
    for (const char* endless : {"fifo.conf", "/dev/zero", "/dev/urandom"}) {
        const Ran ran = run_command("timeout -s KILL 10 '" + std::string(ZYM_GAME) + "' --print-config --config " + endless +
                                    " 2>errors.txt");
        EXPECT_EQ(ran.status, 0) << endless;
        EXPECT_NE(ran.out.find("volume = 100"), std::string::npos) << endless;
        EXPECT_EQ(read_text("errors.txt").find(std::string(endless) + ": cannot read: not a regular file\n"), 0u);
    }
}

}  // namespace
}  // namespace zym::testing
