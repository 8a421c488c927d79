#pragma once
// Where the programs may write a file of their own (a recording, the runner's pictures,
// states and sound): a regular file or a new name, never the best-score file under any
// name (its path however written, a symbolic or a hard link to it, a new name that would
// become it). Looked at before anything is written, so that a refusal loses nothing; a
// FIFO, a device or a folder is refused rather than waited on or written into.
#include <stdexcept>
#include <string>

namespace zym {

class OutputRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws OutputRefused when `path` may not be written, the message saying what was to be
// done (`doing`: "write", "record into"): "will not DOING PATH: it is the best-score file
// SCORE", "cannot DOING PATH: not a regular file" or "cannot write PATH: WHY".
void check_output_file(const std::string& path, const std::string& score_path, const std::string& doing);

}  // namespace zym
