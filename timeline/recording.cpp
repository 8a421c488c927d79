/*
 * Turns the state of the high-score file into one line of text and back, and gives a recording the
 * stream it is written through. A state read from disk is worded by stated(), whose words
 * stated_score_file() parses again, and restore_score_file() puts such a state back on disk. The
 * callback from record_score_file_reads() joins reading and wording on each call. RecordingFile
 * gathers output in memory until a flush, then passes it to the C file and keeps the first error.
 */
#include "timeline/recording.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "system/output_file.hpp"
#include "system/regular_file.hpp"
#include "timeline/timeline.hpp"

namespace zym {

namespace {

namespace fs = std::filesystem;

// Shared by stated() and stated_score_file(), so writer and reader change together; a new wording
// here leaves recordings with the old one unparsed.
constexpr std::string_view kHeld = "held:", kMissing = "was missing", kUnreadable = "could not be read:";

bool plain(unsigned char c) { return c > ' ' && c < 0x7F && c != '%'; }

std::string stated(const std::string& path, const ScoreFileState& state) {
    // The escaped path holds no blank, so the first blank on the line's tail ends it: "my score"
    // becomes "my%20score".
    std::string line = escape_bytes(path) + ' ';
    switch (state.kind) {
        case ScoreFileState::Kind::held: return line + std::string(kHeld) + ' ' + escape_bytes(state.text);
        case ScoreFileState::Kind::missing: return line + std::string(kMissing);
        case ScoreFileState::Kind::unreadable: return line + std::string(kUnreadable) + ' ' + escape_bytes(state.text);
    }
    return line;
}

}  // namespace

std::string escape_bytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        // Taken as unsigned, since a negative char would shift to a negative index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (plain(byte)) {
            text += c;
        } else {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        }
    }
    return text;
}

std::optional<std::string> unescape_bytes(std::string_view text) {
    // Upper-case digits only, as escape_bytes writes them; -1 marks anything else.
    auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            if (!plain(static_cast<unsigned char>(text[i]))) return std::nullopt;
            bytes += text[i];
            continue;
        }
        // Two digits must follow the '%': with "%4", i + 2 is 2, the size, and the text is
        // refused; "%41" passes.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hex(text[i + 1]), low = hex(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

ScoreFileState score_file_state(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // Asked before `error`, which may be set for a missing file too; the other order could report
    // it as unreadable.
    if (status.type() == fs::file_type::not_found) return {ScoreFileState::Kind::missing, ""};
    if (error) return {ScoreFileState::Kind::unreadable, error.message()};
    // A folder is no regular file here either, as recordings have always said.
    if (status.type() != fs::file_type::regular) return {ScoreFileState::Kind::unreadable, "not a regular file"};
    // A file can still fail to open or prove too long after the check above; the exception's text
    // becomes the reason in the state.
    try {
        return {ScoreFileState::Kind::held, read_regular_file(path, kLongestScoreFileState)};
    } catch (const std::runtime_error& e) {
        return {ScoreFileState::Kind::unreadable, e.what()};
    }
}

std::string describe(const ScoreFileState& state) {
    switch (state.kind) {
        case ScoreFileState::Kind::missing: return "no file";
        case ScoreFileState::Kind::unreadable: return "a file that could not be read (" + state.text + ")";
        case ScoreFileState::Kind::held: break;
    }
    // One closing CR LF is left out, so "750\r\n" reads as 750. Quotes appear only when escaping
    // changed something: "7 5" gives "7%205" in quotes.
    std::string_view text = state.text;
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    if (text.empty()) return "an empty file";
    const std::string escaped = escape_bytes(text);
    return escaped == text ? escaped : "\"" + escaped + "\"";
}

void restore_score_file(const std::string& path, const ScoreFileState& state) {
    if (state.kind == ScoreFileState::Kind::unreadable)
        throw std::runtime_error("cannot make " + path + " a file that could not be read (" + state.text + ")");
    std::error_code error;
    if (state.kind == ScoreFileState::Kind::missing) {
        // Removing a file that is already gone sets no error, so this state can be restored
        // repeatedly.
        fs::remove(path, error);
        if (error) throw std::runtime_error("cannot remove " + path + ": " + error.message());
        return;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(state.text.data(), 1, state.text.size(), file) == state.text.size();
    // The close is part of the test because buffered bytes may fail to reach the disk only there.
    // It comes before `written`, so a short write still closes the file, and after the null check.
    if (!file || std::fclose(file) != 0 || !written)
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

std::string recording_start_line(std::string_view version, const std::string& path, const ScoreFileState& state) {
    return "# zymborks " + std::string(version) + " recording; " + stated(path, state);
}

std::string score_read_line(Nanos time, const std::string& path, const ScoreFileState& state) {
    return "# " + script_time(time) + ' ' + stated(path, state);
}

std::function<void()> record_score_file_reads(std::ostream& out, Platform& clock, const std::string& path,
                                              std::string_view version) {
    // `out` and `clock` are held by reference and must outlive the callback; path and version are
    // its own copies. `first` lives in the callable, so a copy made before the first call would
    // write a starting line of its own.
    return [&out, &clock, path, version = std::string(version), first = true]() mutable {
        const ScoreFileState state = score_file_state(path);
        out << (std::exchange(first, false) ? recording_start_line(version, path, state)
                                            : score_read_line(clock.now(), path, state))
            << '\n' << std::flush;
    };
}

std::optional<ScoreFileState> stated_score_file(std::string_view words) {
    auto after = [&](std::string_view word) -> std::optional<std::string> {
        if (!words.starts_with(word)) return std::nullopt;
        std::string_view rest = words.substr(word.size());
        // The marker must end at a blank or at the end of the text: "held: 750" gives 750,
        // "held:750" is no match, and a bare "held:" is an empty file. Trimming blanks loses
        // nothing, as those in the value are escaped.
        if (!rest.empty() && rest.front() != ' ') return std::nullopt;
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.remove_suffix(1);
        std::optional<std::string> bytes = unescape_bytes(rest);
        if (!bytes) throw std::invalid_argument("not what a recording writes: " + std::string(rest));
        return bytes;
    };
    if (words == kMissing) return ScoreFileState{ScoreFileState::Kind::missing, ""};
    if (const auto bytes = after(kHeld)) return ScoreFileState{ScoreFileState::Kind::held, *bytes};
    if (const auto why = after(kUnreadable)) return ScoreFileState{ScoreFileState::Kind::unreadable, *why};
    return std::nullopt;
}

RecordingFile::RecordingFile(const std::string& path, const std::string& score_path) : out_(this) {
    // Checked before the open, because "wb" empties an existing file at once.
    check_output_file(path, score_path, "record into");
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) throw RecordingRefused("cannot write " + path + ": " + std::strerror(errno));
}

RecordingFile::~RecordingFile() {
    // Writes what was put since the last flush; a failure here can no longer be seen through
    // error().
    sync();
    if (file_) std::fclose(file_);
}

// The buffer sets up no put area, so single characters arrive here one by one and longer runs in
// xsputn. Both only append and report success; write errors show at the next sync.
int RecordingFile::overflow(int c) {
    if (c != traits_type::eof()) buffer_ += static_cast<char>(c);
    return traits_type::not_eof(c);
}

std::streamsize RecordingFile::xsputn(const char* s, std::streamsize n) {
    buffer_.append(s, static_cast<std::size_t>(n));
    return n;
}

int RecordingFile::sync() {
    // Cleared first so that an old errno isn't taken for this failure; EIO stands in when the
    // library sets none, keeping error_ nonzero.
    errno = 0;
    if (error_ == 0 && !buffer_.empty() &&
        (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size() || std::fflush(file_) != 0))
        error_ = errno != 0 ? errno : EIO;
    // Dropped even after a failure: once error_ is set nothing more is written, so no later line
    // follows a gap. The -1 then makes the stream's flush set badbit.
    buffer_.clear();
    return error_ == 0 ? 0 : -1;
}

}  // namespace zym
