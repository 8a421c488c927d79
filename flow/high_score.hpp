#pragma once
// The high-score file: one whole number in decimal digits and a carriage return and
// line feed. It is replaced as a whole when saved, rewritten in place only where a new
// file cannot take its place, or would part it from its other hard links.
#include <string>

namespace zym {

// Reads the first field; throws FatalError ("File not found", "Input past end of file",
// a bad-format error when the field is not a whole decimal number that fits a score, an
// access error when the path names no regular file).
int read_high_score(const std::string& path);

// Saves `score` unless the file already holds a higher one (another game's, saved
// meanwhile); a file that holds no readable score is replaced. Under a lock that other
// saves wait for, removes the temporary files of killed saves, writes a new file beside
// the file `path` names (through any symbolic links), flushes it to disk and renames it
// over that file, with its owner, group and mode; where no such file can replace it,
// rewrites the file in place instead. Refuses whatever opening the file for writing would
// refuse. On failure the old file stays as it was and FatalError tells why.
void save_high_score(const std::string& path, int score);

// The error report's text for a failed file operation's errno.
std::string file_error_text(int error);

}  // namespace zym
