#pragma once
// The high-score file: one whole number in decimal digits and a carriage return and
// line feed. It is replaced as a whole when saved, never rewritten in place.
#include <string>

namespace zym {

inline constexpr const char* kHighScoreFile = "ZYMBORHI.DAT";

// Reads the first field; throws FatalError ("File not found", "Input past end of file",
// or a bad-format error when the field is not a whole decimal number).
int read_high_score(const std::string& path);

// Writes `score` to a temporary file beside `path`, flushes it to disk and renames it
// over `path`. On failure the old file stays as it was and FatalError tells why.
void save_high_score(const std::string& path, int score);

}  // namespace zym
