#include "backends/sim/script.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "system/regular_file.hpp"
#include "timeline/key_names.hpp"

namespace zym {

namespace {

// What separates a line's fields: the blanks of the C locale (a line holds no '\n').
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A line's fields, one at a time.
class Fields {
public:
    explicit Fields(std::string_view line) : rest_(line) {}
    // The next field; empty when none is left.
    std::string_view next() {
        skip_blanks();
        std::size_t end = 0;
        while (end < rest_.size() && !blank(rest_[end])) ++end;
        const std::string_view field = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return field;
    }
    // The rest of the line, from its next field on.
    std::string_view rest() {
        skip_blanks();
        return rest_;
    }

private:
    void skip_blanks() {
        while (!rest_.empty() && blank(rest_.front())) rest_.remove_prefix(1);
    }
    std::string_view rest_;
};

// A bad token as an error message shows it: its first 80 characters.
std::string shown(std::string_view token) {
    return token.size() <= 80 ? std::string(token) : std::string(token.substr(0, 80)) + "...";
}

Nanos parse_time(std::string_view text, int line) {
    // A decimal number of milliseconds with at most six decimals: whole nanoseconds,
    // counted in integers so that every such time is kept exactly. Ten years of virtual
    // time (of 365.25 days) are more than any run needs, and would take days to run.
    constexpr Nanos kMaxNanos = Nanos{36525} * 86'400'000'000'000 / 10;
    Nanos millis = 0, fraction = 0;
    std::size_t i = 0, decimals = 0;
    bool digits = false;
    const auto too_late = [&] { return ScriptError(line, "a time past 10 years of virtual time: " + shown(text)); };
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, digits = true) {
        millis = millis * 10 + (text[i] - '0');
        if (millis > kMaxNanos / 1'000'000) throw too_late();
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++decimals, digits = true) {
            if (decimals == 6) throw ScriptError(line, "more than 6 decimals in a time: " + shown(text));
            fraction = fraction * 10 + (text[i] - '0');
        }
    }
    if (!digits || i != text.size()) throw ScriptError(line, "not a time in milliseconds: " + shown(text));
    for (; decimals < 6; ++decimals) fraction *= 10;
    if (millis * 1'000'000 + fraction > kMaxNanos) throw too_late();
    return millis * 1'000'000 + fraction;
}

// What a recording's comment line states after its time or version: a path, then what
// the high-score file held there; nullopt when the comment states no such thing.
std::optional<ScoreFileState> stated_after_path(Fields& fields, int line) {
    fields.next();
    try {
        return stated_score_file(fields.rest());
    } catch (const std::invalid_argument& e) {
        throw ScriptError(line, std::string("the high-score file's bytes are ") + e.what());
    }
}

// Whether a first line is meant as a recording's: a comment that begins "zymbork" after
// its "#" and any blanks, or that holds "recording;", both in any case. One byte damaged
// in a recording's first line leaves one of the two, so that it is refused rather than
// played as a plain script.
bool claims_to_be_recorded(std::string_view line) {
    std::string lower(line);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Fields fields(lower);
    const std::string_view first = fields.rest();
    if (!first.starts_with('#')) return false;
    Fields after_hash(first.substr(1));
    return after_hash.rest().starts_with("zymbork") || lower.find("recording;") != std::string::npos;
}

// A recording's first line, "# zymborks VERSION recording; PATH held: BYTES" (or "PATH
// was missing", "PATH could not be read: WHY"), to the byte, as recording_start_line
// writes it.
Recording recording_from(std::string_view line) {
    Fields fields(line);
    const std::string_view hash = fields.next(), name = fields.next(), version = fields.next(), kind = fields.next();
    const bool printable = std::all_of(version.begin(), version.end(), [](char c) { return c > ' ' && c < 0x7F; });
    const char* damage = hash != "#"                ? "\"#\" is not followed by a blank"
                         : name != "zymborks"       ? "\"zymborks\" is misspelt"
                         : version == "recording;"  ? "it names no version"
                         : kind != "recording;"     ? "\"recording;\" is misspelt"
                         : !printable               ? "its version holds bytes no version has"
                                                    : nullptr;
    if (damage)
        throw ScriptError(1, std::string("a damaged recording: ") + damage +
                                 " (its first line reads \"# zymborks VERSION recording; PATH held: BYTES\")");
    const std::optional<ScoreFileState> start = stated_after_path(fields, 1);
    if (!start) throw ScriptError(1, "a recording's first line names what the high-score file held");
    return Recording{std::string(version), *start};
}

void check_in_order(const std::vector<ScriptEvent>& events, const ScriptEvent& event) {
    if (events.empty() || event.time >= events.back().last_time()) return;
    // The keys of a typed text go on after its own time.
    const bool typed = events.back().kind == ScriptEvent::Kind::type && events.back().typed.size() > 1;
    throw ScriptError(event.line, typed ? "events must be in time order (the keys typed on line " +
                                              std::to_string(events.back().line) + " come " +
                                              std::to_string(kTypeSpacing / 1'000'000) + " ms apart)"
                                        : "events must be in time order");
}

// The rest of the line after `verb`, less its comment and the blanks that end it. A
// comment starts at a "#" that follows a blank, or that begins the arguments of any verb
// but key and type, whose argument may be "#" itself.
std::string_view arguments_of(std::string_view verb, Fields& fields) {
    std::string_view rest = fields.rest();
    const bool literal = verb == "key" || verb == "type";
    for (std::size_t i = literal ? 1 : 0; i < rest.size(); ++i)
        if (rest[i] == '#' && (i == 0 || rest[i - 1] == ' ' || rest[i - 1] == '\t')) {
            rest = rest.substr(0, i);
            break;
        }
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
    return rest;
}

// The event `verb` makes with the arguments `rest`.
void read_verb(ScriptEvent& event, std::string_view verb, std::string_view rest) {
    const int line = event.line;
    if (verb == "key") {
        event.kind = ScriptEvent::Kind::key;
        if (!key_named(std::string(rest), event.key)) throw ScriptError(line, "unknown key: " + shown(rest));
        return;
    }
    if (verb == "type") {
        if (rest.empty()) throw ScriptError(line, "type needs a text");
        for (const char c : rest)
            if (!std::isprint(static_cast<unsigned char>(c))) throw ScriptError(line, "type takes printable characters");
        // One event for the whole text: a byte a character.
        event.kind = ScriptEvent::Kind::type;
        event.typed = rest;
        return;
    }
    if (verb == "shot" || verb == "state") {
        if (rest.empty()) throw ScriptError(line, std::string(verb) + " needs a file name");
        event.kind = verb == "shot" ? ScriptEvent::Kind::shot : ScriptEvent::Kind::state;
        event.file = rest;
        return;
    }
    if (verb != "end") throw ScriptError(line, "unknown verb: " + shown(verb));
    if (!rest.empty()) throw ScriptError(line, "end takes nothing");
    event.kind = ScriptEvent::Kind::end;
}

// A script's lines read one by one into its events.
class ScriptReader {
public:
    // The next line, without its line feed; `whole` when one ended it.
    void line(std::string_view text, bool whole) {
        check_length(text.size());
        ++number_;
        // A recording cut by a crash ends in a part of a line: left out.
        if (recorded_ && !whole) {
            recorded_->cut = true;
            return;
        }
        if (number_ == 1 && claims_to_be_recorded(text)) {
            recorded_ = recording_from(text);
            return;
        }
        Fields fields(text);
        const std::string_view time_text = fields.next();
        if (time_text.empty()) return;
        if (time_text[0] == '#') {
            if (time_text == "#") score_file_read(fields);
            return;
        }
        const std::string_view verb = fields.next();
        if (verb.empty() || verb[0] == '#') throw ScriptError(number_, "missing verb after the time");
        ScriptEvent event;
        event.line = number_;
        event.time = parse_time(time_text, number_);
        check_in_order(events_, event);
        read_verb(event, verb, arguments_of(verb, fields));
        if (event.kind == ScriptEvent::Kind::end && recorded_) recorded_->ended = true;
        events_.push_back(std::move(event));
    }

    // The next line, `length` bytes of it read so far, refused when longer than any
    // script's line.
    void check_length(std::size_t length) const {
        if (length > kLongestLine)
            throw ScriptError(number_ + 1, "longer than " + std::to_string(kLongestLine >> 20) + " MiB, more than any line");
    }

    std::vector<ScriptEvent> events(std::optional<Recording>* recording) {
        if (recording) *recording = recorded_;
        return std::move(events_);
    }

private:
    // In a recording, "# TIME PATH held: BYTES" at each read of the high-score file; any
    // other comment is the reader's own.
    void score_file_read(Fields& fields) {
        const std::string_view time = fields.next();
        if (!recorded_ || time.empty() || !std::isdigit(static_cast<unsigned char>(time[0]))) return;
        const std::optional<ScoreFileState> read = stated_after_path(fields, number_);
        if (!read) return;
        ScriptEvent event;
        event.line = number_;
        event.time = parse_time(time, number_);
        event.kind = ScriptEvent::Kind::score_file;
        event.score_file = *read;
        check_in_order(events_, event);
        events_.push_back(std::move(event));
    }

    std::vector<ScriptEvent> events_;
    std::optional<Recording> recorded_;
    int number_ = 0;
};

}  // namespace

std::vector<ScriptEvent> parse_script(std::istream& in, std::optional<Recording>* recording) {
    ScriptReader reader;
    for (std::string text; std::getline(in, text);) reader.line(text, !in.eof());
    return reader.events(recording);
}

std::vector<ScriptEvent> read_script(const std::string& path, std::optional<Recording>* recording) {
    ScriptReader reader;
    try {
        // Read a piece at a time, so that only the line being read is held besides the events.
        RegularFile file(path, kLongestScript);
        std::string pending;  // a line that goes on past the piece read
        char buffer[65536];
        for (std::size_t n; (n = file.read(buffer, sizeof buffer)) > 0;) {
            std::string_view piece(buffer, n);
            for (std::size_t end; (end = piece.find('\n')) != std::string_view::npos; piece.remove_prefix(end + 1)) {
                if (pending.empty()) {
                    reader.line(piece.substr(0, end), true);
                } else {
                    pending.append(piece.substr(0, end));
                    reader.line(pending, true);
                    pending.clear();
                }
            }
            pending.append(piece);
            reader.check_length(pending.size());
        }
        if (!pending.empty()) reader.line(pending, false);
    } catch (const ScriptError&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("cannot read " + path + ": " + e.what());
    }
    return reader.events(recording);
}

}  // namespace zym
