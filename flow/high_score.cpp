#include "flow/high_score.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "services/errors.hpp"

namespace zym {

namespace {

// The report text for a failed file operation, in the words of the error report.
std::string file_error(int error) {
    switch (error) {
        case ENOENT: return "File not found";
        case ENOSPC: case EDQUOT: return "Disk full";
        case EACCES: case EPERM: case EROFS: return "Permission denied";
        default: return "Device I/O error";
    }
}

// The report for a folder, a FIFO or a device where the file should be.
FatalError not_a_file(const std::string& path, mode_t mode) {
    return FatalError("Path/File access error: " + path +
                      (S_ISDIR(mode) ? " is a folder, not a file" : " is not a regular file"));
}

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file that `path` names once its chain of symbolic links is followed (links among
// the folders on the way the system follows itself); it need not exist.
std::string follow_links(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) throw FatalError(file_error(errno));
        target.resize(static_cast<std::size_t>(n));
        path = target.starts_with('/') ? target : folder_of(path) + "/" + target;
    }
    throw FatalError(file_error(ELOOP));
}

// Closes the descriptor when the save ends, whichever way.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failure to close is reported.
    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throw FatalError(file_error(errno));
    }

private:
    int fd_;
};

void write_all(int fd, const std::string& contents) {
    for (std::size_t done = 0; done < contents.size();) {
        const ssize_t wrote = ::pwrite(fd, contents.data() + done, contents.size() - done, static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) throw FatalError(file_error(wrote < 0 ? errno : ENOSPC));
        done += static_cast<std::size_t>(wrote);
    }
    if (::ftruncate(fd, static_cast<off_t>(contents.size())) != 0 || ::fsync(fd) != 0)
        throw FatalError(file_error(errno));
}

}  // namespace

int read_high_score(const std::string& path) {
    // Non-blocking, so that a FIFO in the file's place is reported rather than waited on.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) throw FatalError(file_error(errno));
    struct stat info;
    if (::fstat(file.get(), &info) != 0) throw FatalError(file_error(errno));
    if (!S_ISREG(info.st_mode)) throw not_a_file(path, info.st_mode);

    // Leading blanks are skipped however many there are; the field ends at a comma, a
    // blank, a line end or the end of the file. Only the field is kept.
    std::string field;
    bool ended = false;
    char buffer[4096];
    while (!ended) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FatalError(file_error(errno));
        if (n == 0) break;
        for (ssize_t i = 0; i < n && !ended; ++i) {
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
    const std::string target = follow_links(path);
    // Opening the file for writing first makes the save refuse exactly what rewriting
    // it would refuse: a file the player may not write. Nor is a folder or a FIFO replaced.
    struct stat info{};
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) throw not_a_file(path, info.st_mode);
    Descriptor old(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (old.get() < 0) {
        if (errno != ENOENT) throw FatalError(file_error(errno));
        info.st_mode = 0644;
    }

    // One fixed name beside the target: a save cut short leaves only this file, and the
    // next save replaces it.
    const std::string temporary = target + ".new";
    ::unlink(temporary.c_str());
    Descriptor fresh(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fresh.get() < 0) {
        // A folder that takes no new file, around a file that may be written: rewrite it.
        if (old.get() < 0 || (errno != EACCES && errno != EPERM)) throw FatalError(file_error(errno));
        write_all(old.get(), contents);
        old.close();
        return;
    }
    try {
        if (::fchmod(fresh.get(), info.st_mode & 07777) != 0) throw FatalError(file_error(errno));
        write_all(fresh.get(), contents);
        fresh.close();
        if (std::rename(temporary.c_str(), target.c_str()) != 0) throw FatalError(file_error(errno));
    } catch (const FatalError&) {
        ::unlink(temporary.c_str());
        throw;
    }
    // Make the rename itself last.
    Descriptor folder(::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace zym
