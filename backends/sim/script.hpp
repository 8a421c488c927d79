#pragma once
// Scripts for the virtual machine: one timed event a line, "TIME VERB ARGS", TIME in
// virtual milliseconds since the program started; "#" starts a comment.
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/platform.hpp"
#include "timeline/recording.hpp"

namespace zym {

// `type TEXT` presses one key per character, this far apart, so that a text longer than
// the keyboard buffer reaches a reader that empties it as it goes.
constexpr Nanos kTypeSpacing = 10'000'000;

struct ScriptEvent {
    enum class Kind { key, type, shot, state, end, score_file };
    Nanos time = 0;
    Kind kind = Kind::key;
    KeyPress key{};     // for key
    std::string typed;  // for type: one key a character, the first at `time`
    std::string file;   // for shot and state
    ScoreFileState score_file;  // for score_file: what a recorded game read there
    int line = 0;

    // The time of its last key press (a typed text's last character), or its own.
    Nanos last_time() const {
        return kind == Kind::type ? time + static_cast<Nanos>(typed.size() - 1) * kTypeSpacing : time;
    }
};

// What a script written by `zymborks --record` tells besides its events.
struct Recording {
    std::string version;         // of the program that recorded it
    ScoreFileState score_file;   // as the game first read it
    bool ended = false;          // the game ended: its end line is there
    bool cut = false;            // its last line was cut short, and is left out
};

class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// The longest script read from a file: far more than any game's (a recording holds some
// 20 bytes a key).
constexpr std::size_t kLongestScript = 256u << 20;
// The longest line: no recording writes one so long (its longest, the first, holds a path
// and at most 64 KiB of the high-score file, escaped), and a text of keys this long would
// type for hours. Only the line being read is held, besides the events.
constexpr std::size_t kLongestLine = 1u << 20;

// A recording (its first line says so) is told of in `recording`, when given; its later
// reads of the high-score file become score_file events. A first line that means to be a
// recording's (a comment beginning "zymbork" after its "#", or holding "recording;", in
// any case) must read as one: a damaged one is a ScriptError, never a plain script.
std::vector<ScriptEvent> parse_script(std::istream& in, std::optional<Recording>* recording = nullptr);
// The script in the file at `path`, which must be a regular file (system/regular_file.hpp);
// std::runtime_error naming the path and the reason when it cannot be read or is longer
// than kLongestScript, ScriptError when its text is wrong.
std::vector<ScriptEvent> read_script(const std::string& path, std::optional<Recording>* recording = nullptr);

}  // namespace zym
