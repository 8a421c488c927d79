#include "flow/high_score.hpp"

#include <cerrno>
#include <climits>
#include <utility>

#include "flow/file_system.hpp"
#include "services/errors.hpp"

namespace zym {

namespace {

// The report text for a failed file operation, in the words of the error report.
std::string file_error(int error) {
    switch (error) {
        case ENOENT: return "File not found";
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return "Disk full";
        case EACCES: case EPERM: case EROFS: return "Permission denied";
        default: return "Device I/O error";
    }
}

[[noreturn]] void fail() { throw FatalError(file_error(errno)); }

// The report for a folder, a FIFO or a device where the file should be.
FatalError not_a_file(const std::string& path, files::Kind kind) {
    return FatalError("Path/File access error: " + path +
                      (kind == files::Kind::folder ? " is a folder, not a file" : " is not a regular file"));
}

// Closes the descriptor when the save ends, whichever way.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) files::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failure to close is reported.
    void close() {
        if (!files::close(std::exchange(fd_, -1))) fail();
    }

private:
    int fd_;
};

}  // namespace

int read_high_score(const std::string& path) {
    Descriptor file(files::open_to_read(path));
    if (file.get() < 0) {
        // Some systems refuse to open a folder at all: it is reported as one all the same.
        const int error = errno;
        const files::Kind kind = files::look_up(path).kind;
        if (kind == files::Kind::folder || kind == files::Kind::other) throw not_a_file(path, kind);
        throw FatalError(file_error(error));
    }
    const files::Kind kind = files::kind_of(file.get());
    if (kind == files::Kind::missing) fail();
    if (kind != files::Kind::regular) throw not_a_file(path, kind);

    // Leading blanks are skipped however many there are; the field ends at a comma, a
    // blank, a line end or the end of the file. Only the field is kept.
    std::string field;
    bool ended = false;
    char buffer[4096];
    while (!ended) {
        const long n = files::read_some(file.get(), buffer, sizeof buffer);
        if (n < 0) fail();
        if (n == 0) break;
        for (long i = 0; i < n && !ended; ++i) {
            const char c = buffer[i];
            const bool blank = c == ' ' || c == '\r' || c == '\n';
            if (field.empty() && blank) continue;
            ended = blank || c == ',';
            if (!ended) field += c;
            if (field.size() > 10) ended = true;  // longer than any score: refused below
        }
    }
    if (field.empty()) throw FatalError(ended ? "Bad file format: " + path + " does not start with a whole number"
                                              : "Input past end of file");
    long long value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') throw FatalError("Bad file format: " + path + " does not start with a whole number");
        value = value * 10 + (c - '0');
    }
    if (field.size() > 10 || value > INT_MAX) throw FatalError("Bad file format: " + path + " holds a score too large");
    return static_cast<int>(value);
}

void save_high_score(const std::string& path, int score) {
    const std::string contents = std::to_string(score) + "\r\n";
    std::string target = path;
    if (!files::follow_links(target)) fail();
    // Opening the file for writing first makes the save refuse exactly what rewriting
    // it would refuse: a file the player may not write. Nor is a folder or a FIFO replaced.
    const files::Entry entry = files::look_up(target);
    if (entry.kind == files::Kind::folder || entry.kind == files::Kind::other) throw not_a_file(path, entry.kind);
    Descriptor old(files::open_to_write(target));
    if (old.get() < 0 && errno != ENOENT) fail();

    // One fixed name beside the target: a save cut short leaves only this file, and the
    // next save replaces it.
    const std::string temporary = target + ".new";
    files::remove(temporary);
    Descriptor fresh(files::create_new(temporary, entry.mode));
    if (fresh.get() < 0) {
        // A folder that takes no new file, around a file that may be written: rewrite it.
        if (old.get() < 0 || (errno != EACCES && errno != EPERM)) fail();
        if (!files::write_whole(old.get(), contents)) fail();
        old.close();
        return;
    }
    try {
        // Windows replaces no file that is open.
        if (old.get() >= 0) old.close();
        if (!files::write_whole(fresh.get(), contents)) fail();
        fresh.close();
        if (!files::replace(temporary, target)) fail();
    } catch (const FatalError&) {
        files::remove(temporary);
        throw;
    }
}

}  // namespace zym
