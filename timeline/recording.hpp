#pragma once
// What `zymborks --record` writes besides the keys, so that zymborks-sim replays the very
// game: a first comment line naming the program's version and what the high-score file
// held when the game first read it, and a comment line of its own for every later read, at
// its logical time. Bytes are written so that every byte reads back: printable characters
// stand for themselves, all others (a blank, a line end) and '%' itself as %XX.
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>

#include "services/platform.hpp"
#include "system/output_file.hpp"

namespace zym {

// The high-score file as the game found it.
struct ScoreFileState {
    enum class Kind { held, missing, unreadable };
    Kind kind = Kind::missing;
    std::string text;  // held: its bytes; unreadable: why
    bool operator==(const ScoreFileState&) const = default;
};

// The most of the high-score file a state holds: far more than a score, and little enough
// that a recording's line holding it stays short. A longer file is one that could not be
// read ("larger than 64 KiB").
constexpr std::size_t kLongestScoreFileState = 64u << 10;
// The file at `path` as it stands now (a FIFO or a device in its place is not waited on).
ScoreFileState score_file_state(const std::string& path);
// A few words for a message: "750", "an empty file", "no file", ...
std::string describe(const ScoreFileState& state);
// Makes the file at `path` what `state` says it held (held or missing).
void restore_score_file(const std::string& path, const ScoreFileState& state);

std::string escape_bytes(std::string_view bytes);
// nullopt for a text that escape_bytes cannot have written.
std::optional<std::string> unescape_bytes(std::string_view text);

// "# zymborks VERSION recording; PATH held: BYTES" (or "PATH was missing", "PATH could
// not be read: WHY").
std::string recording_start_line(std::string_view version, const std::string& path, const ScoreFileState& state);
// "# TIME PATH held: BYTES", and so on.
std::string score_read_line(Nanos time, const std::string& path, const ScoreFileState& state);
// The state those lines state after PATH (from "held:" on); nullopt for any other text,
// std::invalid_argument for bytes that escape_bytes cannot have written.
std::optional<ScoreFileState> stated_score_file(std::string_view words);

// What the game calls before each read of the high-score file at `path` (Game::
// reading_high_score): the first read writes the recording's first line, every later one
// a line at `clock`'s time, each flushed at once.
std::function<void()> record_score_file_reads(std::ostream& out, Platform& clock, const std::string& path,
                                              std::string_view version);

// The file a recording goes to. Refused with RecordingRefused before anything is written
// where check_output_file refuses it (system/output_file.hpp): the high-score file under
// any name, and anything but a regular file or a new one.
using RecordingRefused = OutputRefused;

class RecordingFile : private std::streambuf {
public:
    RecordingFile(const std::string& path, const std::string& score_path);
    ~RecordingFile() override;
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // Written through as each line is flushed.
    std::ostream& out() { return out_; }
    // The first error of writing or flushing, 0 while there is none.
    int error() const { return error_; }

private:
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

    std::FILE* file_ = nullptr;
    int error_ = 0;
    std::string buffer_;
    std::ostream out_;
};

}  // namespace zym
