// The title screen: its table and prompt, and what F2 and the arrows do in each phase.
#include <sstream>

#include "flow/program.hpp"
#include "support/game_fixture.hpp"
#include "support/temp_dir.hpp"

namespace zym::testing {
namespace {

struct Seen {
    int input_locked, cannon_x;
    std::vector<std::uint8_t> picture;
};

// Runs the whole program on a script; each "state" event records what the game shows.
class TitleTest : public ::testing::Test {
protected:
    std::map<std::string, Seen> run(const std::string& script) {
        TempDir::write("ZYMBORHI.DAT", "0\r\n");
        std::istringstream in(script);
        SimPlatform platform(parse_script(in), true);
        Services svc(platform);
        Game game(svc);
        std::map<std::string, Seen> seen;
        platform.on_event([&](const ScriptEvent& e) {
            seen[e.file] = {game.input_locked, game.cannon_x, svc.raster.pixels()};
        });
        EXPECT_EQ(run_program(game), 0);
        return seen;
    }
    TempDir dir;
};

TEST_F(TitleTest, PointTableAndPromptComeToRest) {
    auto seen = run("6600 state rest\n");
    const auto& p = seen.at("rest").picture;
    auto at = [&](int x, int y) { return p[y * 640 + x]; };
    EXPECT_EQ(at(146, 242), 12);  // the ship at rest at 132: its top row spans 132..146
    EXPECT_EQ(at(147, 242), 0);
    EXPECT_EQ(at(131, 242), 0);
    EXPECT_EQ(at(145, 282), 4);   // 30 points at 143, on frame 2 (legs drawn in)
    EXPECT_EQ(at(141, 282), 0);
    EXPECT_EQ(at(140, 306), 2);   // 20 points at 144, frame 2: arms raised
    EXPECT_EQ(at(146, 343), 7);   // 10 points at 143, frame 2
    EXPECT_EQ(at(385, 114), 15);      // P
    EXPECT_EQ(at(428, 119), 10);      // F of F2, in green
    EXPECT_EQ(at(504, 124), 15);      // the last T
    EXPECT_EQ(seen.at("rest").input_locked, 1);
}

TEST_F(TitleTest, StartKeyIsLostBeforeThePromptAndWaitsForTheFirstBarPass) {
    auto early = run("1000 key F2\n1000 key Right\n8500 state still\n9000 key F2\n9600 state play\n");
    EXPECT_EQ(early.at("still").input_locked, 1);
    EXPECT_EQ(early.at("play").input_locked, 0);
    EXPECT_EQ(early.at("play").cannon_x, 40);

    auto recorded = run("6000 key F2\n6000 key Right\n7000 state waiting\n8500 state play\n9000 state moved\n");
    EXPECT_EQ(recorded.at("waiting").input_locked, 1);
    EXPECT_EQ(recorded.at("play").input_locked, 0);
    EXPECT_EQ(recorded.at("moved").cannon_x, 46);  // the recorded Right, at the first binding
}

}  // namespace
}  // namespace zym::testing
