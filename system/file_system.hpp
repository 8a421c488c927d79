#pragma once
// The system calls the high-score file is kept with, and nothing more: file_system.cpp
// on every system, making the system's own call (POSIX in file_system_posix.cpp, Windows
// in file_system_windows.cpp) unless a planned fault comes first. Paths are UTF-8. Each
// call does one thing of the system's and reports a failure as -1 with errno set, as the
// POSIX calls do, retrying only where a signal cut it short. Tests make any of them fail
// on purpose through set_faults.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zym::files {

struct FileInfo {
    std::uint64_t device = 0, inode = 0;  // together, which file it is
    unsigned mode = 0644;                 // the permission bits, where the system has them
    unsigned owner = 0, group = 0;
    std::uint64_t links = 1;
    enum class Kind { file, folder, fifo, socket, device, other } kind = Kind::file;
};

enum class Open {
    read,    // an existing file, for reading; never waiting on a FIFO
    update,  // an existing file, for reading and writing; it may be replaced while open
    create,  // a new file for writing, never an existing name; no link is followed
};

// Descriptors; `mode` only for Open::create (the permission bits, less the umask).
int open_file(const std::string& path, Open how, unsigned mode = 0);
// For a lock and a flush; -1 where folders cannot be opened.
int open_folder(const std::string& path);
int close(int fd);
int info(int fd, FileInfo& out);
int info(const std::string& path, FileInfo& out);  // through symbolic links
// What the symbolic link `path` holds; fails with EINVAL when `path` is no link.
int link_target(const std::string& path, std::string& out);
long read_at(int fd, void* buffer, std::size_t size, std::int64_t offset);
long write_at(int fd, const void* buffer, std::size_t size, std::int64_t offset);
int truncate(int fd, std::int64_t size);
int sync(int fd);
// An advisory lock for the descriptor's file against every other process's lock of it,
// held until the descriptor is closed; waits for it. It stops no read or write.
int lock(int fd);
int set_owner(int fd, unsigned owner, unsigned group);
int set_mode(int fd, unsigned mode);
// Puts `from` in the place of `to`, replacing what was there in one step.
int rename(const std::string& from, const std::string& to);
int remove(const std::string& path);
int list_folder(const std::string& path, std::vector<std::string>& names);
long process_id();

// Faults tests inject: every call above but process_id first looks at the plan's next
// fault. When that names the call by its system call's name ("create" for open_file's
// Open::create), or names none, the call takes it: it fails with its error, without
// being made (an error of 0 lets it be made).
struct Fault {
    const char* call = nullptr;
    int error = 0;
};
struct FaultPlan {
    std::vector<Fault> faults;
    std::size_t next = 0;  // the faults taken
};
// The plan the calls look at from now on; nullptr: none, every call is made.
void set_faults(FaultPlan* plan);

// A path in the UTF-8 the game's texts and file calls take.
std::string utf8(const std::filesystem::path& path);
// The path a UTF-8 text names, as this system splits it (on Windows at `\` and `/`
// alike); utf8() gives the text back.
std::filesystem::path path_of(const std::string& text);

}  // namespace zym::files
