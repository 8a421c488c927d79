// What a recording says besides its keys: the version, and the high-score file at every
// read, in a form that gives back every byte; a recording cut short, and one damaged.
#include "timeline/recording.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "backends/sim/script.hpp"
#include "support/temp_dir.hpp"

namespace zym {
namespace {

TEST(RecordingText, EveryByteReadsBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (const std::string& bytes : {all, std::string("750\r\n"), std::string("%41"), std::string(" 1 2 "), std::string()}) {
        const std::string text = escape_bytes(bytes);
        EXPECT_EQ(text.find_first_of(" \t\r\n"), std::string::npos) << text;
        EXPECT_EQ(unescape_bytes(text), bytes) << text;
    }
    EXPECT_EQ(escape_bytes("750\r\n"), "750%0D%0A");
    for (const char* bad : {"%", "%4", "%G0", "%0d", "a b", "\x80"}) EXPECT_EQ(unescape_bytes(bad), std::nullopt) << bad;
}

TEST(RecordingText, TheFirstLineAndEveryLaterReadAreReadBack) {
    const ScoreFileState held{ScoreFileState::Kind::held, "120\r\n"}, missing{}, empty{ScoreFileState::Kind::held, ""},
        unreadable{ScoreFileState::Kind::unreadable, "Permission denied"};
    std::ostringstream text;
    text << recording_start_line("9.8.7", "/home/a b/ZYMBORHI.DAT", held) << '\n'
         << "9500.000000 key F2\n"
         << score_read_line(431'000'000'001, "/home/a b/ZYMBORHI.DAT", missing) << '\n'
         << score_read_line(500'000'000'000, "ZYMBORHI.DAT", empty) << '\n'
         << score_read_line(600'000'000'000, "ZYMBORHI.DAT", unreadable) << '\n'
         << "# 650000 a comment of the player's own\n"
         << "700000.000000 end\n";
    std::istringstream in(text.str());
    std::optional<Recording> recording;
    const std::vector<ScriptEvent> events = parse_script(in, &recording);
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->version, "9.8.7");
    EXPECT_EQ(recording->score_file, held);
    EXPECT_TRUE(recording->ended);
    EXPECT_FALSE(recording->cut);
    ASSERT_EQ(events.size(), 5u) << text.str();
    EXPECT_EQ(events[1].kind, ScriptEvent::Kind::score_file);
    EXPECT_EQ(events[1].time, 431'000'000'001);
    EXPECT_EQ(events[1].score_file, missing);
    EXPECT_EQ(events[2].score_file, empty);
    EXPECT_EQ(events[3].score_file, unreadable);
    EXPECT_EQ(events[4].kind, ScriptEvent::Kind::end);

    // The same comments in a script that is no recording are comments.
    std::istringstream plain(text.str().substr(text.str().find('\n') + 1));
    std::optional<Recording> none;
    EXPECT_EQ(parse_script(plain, &none).size(), 2u);
    EXPECT_FALSE(none);
}

// What the game read is stated whole up to 64 KiB, far more than a score, so that a
// recording's first line stays short; a longer file is one that could not be read.
TEST(RecordingText, TheHighScoreFileIsStatedUpTo64KiB) {
    testing::TempDir dir;
    const std::string longest(kLongestScoreFileState, '7');
    testing::TempDir::write("longest.dat", longest);
    testing::TempDir::write("longer.dat", longest + "7");
    EXPECT_EQ(score_file_state("longest.dat"), (ScoreFileState{ScoreFileState::Kind::held, longest}));
    EXPECT_EQ(score_file_state("longer.dat"), (ScoreFileState{ScoreFileState::Kind::unreadable, "larger than 64 KiB"}));
    EXPECT_EQ(score_file_state("/dev/zero"), (ScoreFileState{ScoreFileState::Kind::unreadable, "not a regular file"}));
}

TEST(RecordingText, ACutRecordingEndsAtItsLastWholeLine) {
    const std::string start = recording_start_line("1", "ZYMBORHI.DAT", {}) + "\n9500.000000 key F2\n";
    // Cut inside a key name, which would otherwise read as another key.
    for (const std::string& tail : {std::string("12000.000000 key Le"), std::string("120"), std::string()}) {
        std::istringstream in(start + tail);
        std::optional<Recording> recording;
        const std::vector<ScriptEvent> events = parse_script(in, &recording);
        ASSERT_TRUE(recording);
        EXPECT_FALSE(recording->ended);
        EXPECT_EQ(recording->cut, !tail.empty());
        ASSERT_EQ(events.size(), 1u) << tail;
        EXPECT_EQ(events[0].time, 9'500'000'000);
    }
    // A recording's first line that says nothing readable of the file is refused.
    std::istringstream bad("# zymborks 1 recording; ZYMBORHI.DAT held: 1%2\n");
    EXPECT_THROW(parse_script(bad), ScriptError);
}

// A first line that means to be a recording's (a comment beginning "zymbork" after its
// "#", or holding "recording;") and is damaged is refused saying how, never played as a
// plain script without the best score's check; other comments stay the reader's own.
TEST(RecordingText, ADamagedFirstLineIsRefusedSayingHow) {
    const std::string keys = "\n9500.000000 key F2\n10000.000000 end\n";
    const struct {
        const char* first_line;
        const char* says;  // nullptr: a plain script
    } cases[] = {
        {"# zymborks  recording; ZYMBORHI.DAT held: 0%0D%0A", "it names no version"},
        {"# zymborkz 1.0.0 recording; ZYMBORHI.DAT held: 0%0D%0A", "\"zymborks\" is misspelt"},
        {"# xymborks 1.0.0 recording; ZYMBORHI.DAT held: 0%0D%0A", "\"zymborks\" is misspelt"},
        {"# ZYMBORKS 1.0.0 recording; ZYMBORHI.DAT held: 0%0D%0A", "\"zymborks\" is misspelt"},
        {"# zymborks 1.0.0 recordinf; ZYMBORHI.DAT held: 0%0D%0A", "\"recording;\" is misspelt"},
        {"# zymborks 1.0.0 recording: ZYMBORHI.DAT held: 0%0D%0A", "\"recording;\" is misspelt"},
        {"#zymborks 1.0.0 recording; ZYMBORHI.DAT held: 0%0D%0A", "\"#\" is not followed by a blank"},
        {"#\x01zymborks 1.0.0 recording; ZYMBORHI.DAT held: 0%0D%0A", "\"#\" is not followed by a blank"},
        {"# zymborks 1.0\x80.0 recording; ZYMBORHI.DAT held: 0%0D%0A", "bytes no version has"},
        {"# zymborks 1.0.0 recording; ZYMBORHI.DAT hald: 0%0D%0A", "names what the high-score file held"},
        {"# zymborks 1.0.0 recording; ZYMBORHI.DAT held: 0%0G%0A", "not what a recording writes"},
        {"# Zymborks: a game to its end", "\"zymborks\" is misspelt"},
        {"# a zymborks game to its end", nullptr},
        {"# zymborks 1.0.0 recording; ZYMBORHI.DAT held: 0%0D%0A", nullptr},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.first_line + keys);
        std::optional<Recording> recording;
        try {
            EXPECT_EQ(parse_script(in, &recording).size(), 2u) << c.first_line;
            EXPECT_EQ(recording.has_value(), std::string(c.first_line).find("recording;") != std::string::npos)
                << c.first_line;
            EXPECT_EQ(c.says, nullptr) << c.first_line;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line(), 1) << c.first_line;
            ASSERT_NE(c.says, nullptr) << c.first_line << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.first_line << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace zym
