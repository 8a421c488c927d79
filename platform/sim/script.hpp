#pragma once
// Scripts for the virtual machine: one timed event a line, "TIME VERB ARGS", TIME in
// virtual milliseconds since the program started; "#" starts a comment.
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/platform.hpp"

namespace zym {

struct ScriptEvent {
    enum class Kind { key, shot, state, end };
    Nanos time = 0;
    Kind kind = Kind::key;
    KeyPress key{};     // for key
    std::string file;   // for shot and state
    int line = 0;
};

class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// `type TEXT` presses one key per character, this far apart, so that a text longer than
// the keyboard buffer reaches a reader that empties it as it goes.
constexpr Nanos kTypeSpacing = 10'000'000;

std::vector<ScriptEvent> parse_script(std::istream& in);
// The script in the file at `path`; std::runtime_error naming the path and the reason
// when it cannot be read, ScriptError when its text is wrong.
std::vector<ScriptEvent> read_script(const std::string& path);

}  // namespace zym
