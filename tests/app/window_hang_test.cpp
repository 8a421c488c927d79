// The signals that end a program: SIGTERM, SIGINT or SIGHUP end the real window within a
// second whatever it is doing, the recording whole.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "support/window_driver.hpp"
#include "support/xvfb.hpp"

namespace zym::testing {
namespace {

// The game, recording into game.sim, its messages into errors.txt.
class WindowHang : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start (is the xvfb package installed?)";
        TempDir::write("ZYMBORHI.DAT", "0\r\n");
        setenv("DISPLAY", server_.display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        for (const char* name : {"DISPLAY", "SDL_AUDIODRIVER"}) unsetenv(name);
    }

    static std::vector<std::string> game_command() {
        return {"/bin/sh", "-c", std::string("exec '") + ZYM_GAME + "' --here --scale 1 --record game.sim 2>errors.txt"};
    }
    // Whether the recording is whole: it ends as a quit ends it, and replays to its end.
    static bool recording_whole() {
        return read_text("game.sim").ends_with(" end\n") &&
               run_command(std::string(ZYM_SIM) + " game.sim 2>/dev/null").status == 0;
    }

    Xvfb server_{"1280x1024x24"};
    TempDir dir_;
};

TEST_F(WindowHang, AnEndSignalEndsTheGameWithinASecondWhateverItDoes) {
    const struct {
        const char* what;
        int signal;
        std::vector<const char*> keys;  // pressed once the title has lettered its prompt
    } cases[] = {
        {"on the title", SIGINT, {}},
        {"on the title", SIGHUP, {}},
        {"playing", SIGTERM, {"F2"}},
        {"paused", SIGTERM, {"F2", "F1"}},
        {"in the code prompt", SIGTERM, {"F2", "F4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(c.signal));
        Child game(game_command());
        const std::string window = find_window("The Zymborks", 10000);
        ASSERT_FALSE(window.empty()) << read_text("errors.txt");
        if (!c.keys.empty()) pause_for(10000);  // until F2 counts
        for (const char* key : c.keys) {
            press_key(window, key);
            pause_for(500);
        }
        kill(game.pid(), c.signal);
        EXPECT_EQ(game.wait(1000), 0);
        EXPECT_TRUE(recording_whole()) << read_text("game.sim");
        // It was where the case says: each key was handed over.
        for (const char* key : c.keys)
            EXPECT_NE(read_text("game.sim").find(std::string(" key ") + key + "\n"), std::string::npos) << key;
    }
}

}  // namespace
}  // namespace zym::testing
