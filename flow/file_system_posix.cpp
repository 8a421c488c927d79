/*
 * Wraps POSIX calls on paths and bare descriptors, keeping no state between calls. Paths are
 * classified or resolved through their links first; the open calls then hand out descriptors that
 * the caller must close. A whole file can be written through such a descriptor, and a finished
 * file renamed over another. Failures leave errno for the caller to read.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "flow/file_system.hpp"
#include "flow/score_home.hpp"

namespace zym::files {

namespace {

Kind kind_of_mode(mode_t mode) {
    return S_ISREG(mode) ? Kind::regular : S_ISDIR(mode) ? Kind::folder : Kind::other;
}

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Entry look_up(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return {};
    return {kind_of_mode(info.st_mode), static_cast<unsigned>(info.st_mode & 07777)};
}

bool follow_links(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        // lstat looks at the link itself, where stat would follow it. A path that can't be
        // examined ends the chain too, so a name not yet in use is accepted.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return false;
        target.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: "/a/b" pointing to "c" becomes
        // "/a/c".
        path = target.starts_with('/') ? target : folder_of(path) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

int open_to_read(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

Kind kind_of(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 ? kind_of_mode(info.st_mode) : Kind::missing;
}

long read_some(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

int open_to_write(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); }

int create_new(const std::string& path, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The umask can strip bits from the mode given to open, but not from fchmod's.
    if (fd >= 0 && ::fchmod(fd, mode) != 0) {
        // close and unlink may overwrite errno.
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

bool write_whole(int fd, const std::string& contents) {
    for (std::size_t done = 0; done < contents.size();) {
        // Explicit offsets make the descriptor's current position irrelevant, and a short write
        // resumes at `done`.
        const ssize_t wrote = ::pwrite(fd, contents.data() + done, contents.size() - done, static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote == 0) errno = ENOSPC;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    // Cuts off the tail of a longer old file: 3 bytes written over 10 leave 3.
    return ::ftruncate(fd, static_cast<off_t>(contents.size())) == 0 && ::fsync(fd) == 0;
}

bool close(int fd) { return ::close(fd) == 0; }

bool replace(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    // Make the rename itself last.
    const int folder = ::open(folder_of(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void remove(const std::string& path) { ::unlink(path.c_str()); }

std::filesystem::path player_data_folder() { return xdg_data_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

// Paths are bytes here, taken as they are.
std::string utf8(const std::filesystem::path& path) { return path.string(); }

}  // namespace zym::files
