#include "backends/sim/script.hpp"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "timeline/key_names.hpp"

namespace zym {

namespace {

// A bad token as an error message shows it: its first 80 characters.
std::string shown(const std::string& token) { return token.size() <= 80 ? token : token.substr(0, 80) + "..."; }

Nanos parse_time(const std::string& text, int line) {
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
std::optional<ScoreFileState> stated_after_path(std::istringstream& fields, int line) {
    std::string path, words;
    fields >> path;
    std::getline(fields >> std::ws, words);
    try {
        return stated_score_file(words);
    } catch (const std::invalid_argument& e) {
        throw ScriptError(line, std::string("the high-score file's bytes are ") + e.what());
    }
}

// A comment line, its first field `first` read: a recording's first line ("# zymborks
// VERSION recording; ...") makes `recorded`, and in a recording "# TIME ..." at each
// read of the high-score file is a score_file event; other comments are the reader's own.
std::optional<ScriptEvent> read_comment(const std::string& first, std::istringstream& fields, int line,
                                        std::optional<Recording>& recorded) {
    std::string word, version, kind;
    if (first != "#" || !(fields >> word)) return std::nullopt;
    if (line == 1 && word == "zymborks" && fields >> version >> kind && kind == "recording;") {
        const std::optional<ScoreFileState> start = stated_after_path(fields, line);
        if (!start) throw ScriptError(line, "a recording's first line names what the high-score file held");
        recorded = Recording{version, *start};
        return std::nullopt;
    }
    if (!recorded || !std::isdigit(static_cast<unsigned char>(word[0]))) return std::nullopt;
    const std::optional<ScoreFileState> read = stated_after_path(fields, line);
    if (!read) return std::nullopt;
    ScriptEvent event;
    event.line = line;
    event.time = parse_time(word, line);
    event.kind = ScriptEvent::Kind::score_file;
    event.score_file = *read;
    return event;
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
std::string arguments_of(const std::string& verb, std::istringstream& fields) {
    std::string rest;
    std::getline(fields >> std::ws, rest);
    const bool literal = verb == "key" || verb == "type";
    for (std::size_t i = literal ? 1 : 0; i < rest.size(); ++i)
        if (rest[i] == '#' && (i == 0 || rest[i - 1] == ' ' || rest[i - 1] == '\t')) {
            rest.erase(i);
            break;
        }
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
    return rest;
}

// The event `verb` makes with the arguments `rest`.
void read_verb(ScriptEvent& event, const std::string& verb, std::string rest) {
    const int line = event.line;
    if (verb == "key") {
        event.kind = ScriptEvent::Kind::key;
        if (!key_named(rest, event.key)) throw ScriptError(line, "unknown key: " + shown(rest));
        return;
    }
    if (verb == "type") {
        if (rest.empty()) throw ScriptError(line, "type needs a text");
        for (const char c : rest)
            if (!std::isprint(static_cast<unsigned char>(c))) throw ScriptError(line, "type takes printable characters");
        // One event for the whole text: a byte a character.
        event.kind = ScriptEvent::Kind::type;
        event.typed = std::move(rest);
        return;
    }
    if (verb == "shot" || verb == "state") {
        if (rest.empty()) throw ScriptError(line, verb + " needs a file name");
        event.kind = verb == "shot" ? ScriptEvent::Kind::shot : ScriptEvent::Kind::state;
        event.file = std::move(rest);
        return;
    }
    if (verb != "end") throw ScriptError(line, "unknown verb: " + shown(verb));
    if (!rest.empty()) throw ScriptError(line, "end takes nothing");
    event.kind = ScriptEvent::Kind::end;
}

}  // namespace

std::vector<ScriptEvent> parse_script(std::istream& in, std::optional<Recording>* recording) {
    std::vector<ScriptEvent> events;
    std::optional<Recording> recorded;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        // A recording cut by a crash ends in a part of a line: left out.
        if (recorded && in.eof()) {
            recorded->cut = true;
            break;
        }
        std::istringstream fields(std::move(text));
        std::string time_text, verb;
        if (!(fields >> time_text)) continue;
        if (time_text[0] == '#') {
            std::optional<ScriptEvent> read = read_comment(time_text, fields, line, recorded);
            if (!read) continue;
            check_in_order(events, *read);
            events.push_back(std::move(*read));
            continue;
        }
        if (!(fields >> verb) || verb[0] == '#') throw ScriptError(line, "missing verb after the time");
        ScriptEvent event;
        event.line = line;
        event.time = parse_time(time_text, line);
        check_in_order(events, event);
        read_verb(event, verb, arguments_of(verb, fields));
        if (event.kind == ScriptEvent::Kind::end && recorded) recorded->ended = true;
        events.push_back(std::move(event));
    }
    if (recording) *recording = recorded;
    return events;
}

std::vector<ScriptEvent> read_script(const std::string& path, std::optional<Recording>* recording) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    std::string text;
    char buffer[65536];
    std::size_t n;
    while (text.size() <= kLongestScript && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    const int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error) throw std::runtime_error("cannot read " + path + ": " + std::strerror(error));
    if (text.size() > kLongestScript)
        throw std::runtime_error("cannot read " + path + ": longer than " + std::to_string(kLongestScript >> 20) +
                                 " MiB, more than any script");
    std::istringstream in(std::move(text));
    return parse_script(in, recording);
}

}  // namespace zym
