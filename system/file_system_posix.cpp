// POSIX: the calls themselves (file_system.cpp puts the fault plan before them).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "system/system_calls.hpp"

namespace zym::files {

namespace {

// Runs `call` again for as long as it fails with EINTR, so a signal does not show up as a failure.
// Any other error ends the loop with its errno intact. `call` may run several times, so it must be
// repeatable.
template <class Call>
auto retried(Call call) {
    decltype(call()) result;
    do result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

FileInfo info_of(const struct stat& s) {
    FileInfo out;
    out.device = s.st_dev;
    out.inode = s.st_ino;
    // Drops the file type bits and keeps the permissions with set-uid, set-gid and sticky: 0100644
    // becomes 0644.
    out.mode = s.st_mode & 07777;
    out.owner = s.st_uid;
    out.group = s.st_gid;
    out.links = s.st_nlink;
    using Kind = FileInfo::Kind;
    out.kind = S_ISREG(s.st_mode)    ? Kind::file
               : S_ISDIR(s.st_mode)  ? Kind::folder
               : S_ISFIFO(s.st_mode) ? Kind::fifo
               : S_ISSOCK(s.st_mode) ? Kind::socket
               : S_ISCHR(s.st_mode) || S_ISBLK(s.st_mode) ? Kind::device
                                                          : Kind::other;
    return out;
}

}  // namespace

namespace os {

int open_file(const std::string& path, Open how, unsigned mode) {
    // Never blocking: a FIFO in the file's place is reported rather than waited on.
    const int flags = how == Open::read     ? O_RDONLY | O_NONBLOCK
                      : how == Open::update ? O_RDWR | O_NONBLOCK
                                            : O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    // `mode` counts only with O_CREAT. O_CLOEXEC keeps the descriptor out of programs started by
    // exec, which would otherwise keep a lock on it alive.
    return retried([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
}

// O_DIRECTORY makes anything but a folder fail with ENOTDIR.
int open_folder(const std::string& path) {
    return retried([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
}

// Not retried: after EINTR the descriptor may already be released, and its number reused by
// another open.
int close(int fd) { return ::close(fd); }

// `out` is written only on success.
int info(int fd, FileInfo& out) {
    struct stat s;
    if (::fstat(fd, &s) != 0) return -1;
    out = info_of(s);
    return 0;
}

int info(const std::string& path, FileInfo& out) {
    struct stat s;
    if (::stat(path.c_str(), &s) != 0) return -1;
    out = info_of(s);
    return 0;
}

int link_target(const std::string& path, std::string& out) {
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return -1;
    // readlink cuts a long target short without an error, so a full buffer may hold only part of
    // it. The longest target accepted is therefore 4095 bytes.
    if (static_cast<std::size_t>(n) == target.size()) {
        errno = ENAMETOOLONG;
        return -1;
    }
    target.resize(static_cast<std::size_t>(n));
    out = std::move(target);
    return 0;
}

// Leaves the descriptor's file position alone. It may return fewer bytes than `size`, and 0 at the
// end of the file.
long read_at(int fd, void* buffer, std::size_t size, std::int64_t offset) {
    return retried([&] { return ::pread(fd, buffer, size, offset); });
}

long write_at(int fd, const void* buffer, std::size_t size, std::int64_t offset) {
    return retried([&] { return ::pwrite(fd, buffer, size, offset); });
}

int truncate(int fd, std::int64_t size) { return retried([&] { return ::ftruncate(fd, size); }); }

int sync(int fd) { return ::fsync(fd); }

// A signal during the wait only starts the wait again.
int lock(int fd) { return retried([&] { return ::flock(fd, LOCK_EX); }); }

int set_owner(int fd, unsigned owner, unsigned group) { return ::fchown(fd, owner, group); }

int set_mode(int fd, unsigned mode) { return ::fchmod(fd, mode); }

// Both paths must be on one file system; otherwise it fails with EXDEV.
int rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()); }

int remove(const std::string& path) { return ::unlink(path.c_str()); }

// Gives bare names in no set order, "." and ".." included. When the folder cannot be opened,
// `names` keeps its old contents.
int list_folder(const std::string& path, std::vector<std::string>& names) {
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return -1;
    names.clear();
    while (const dirent* entry = ::readdir(folder)) names.emplace_back(entry->d_name);
    ::closedir(folder);
    return 0;
}

}  // namespace os

long process_id() { return ::getpid(); }

// Paths are bytes here, taken as they are.
std::string utf8(const std::filesystem::path& path) { return path.string(); }

}  // namespace zym::files
