// The calls of file_system.hpp on every system: a planned fault, else the system's own
// call (system_calls.hpp).
#include "system/file_system.hpp"

#include <cerrno>
#include <cstring>

#include "system/system_calls.hpp"

namespace zym::files {

namespace {

FaultPlan* g_faults = nullptr;

// True when the plan says `call` fails now, with errno set. Nothing is called through a
// pointer: the page reads the file while the game sleeps, which only code that never
// sleeps may do, and Asyncify takes any such call for one that may.
bool faulted(const char* call) {
    if (!g_faults || g_faults->next == g_faults->faults.size()) return false;
    const Fault& fault = g_faults->faults[g_faults->next];
    if (fault.call && std::strcmp(fault.call, call) != 0) return false;
    ++g_faults->next;
    if (fault.error != 0) errno = fault.error;
    return fault.error != 0;
}

}  // namespace

void set_faults(FaultPlan* plan) { g_faults = plan; }

// Taken as UTF-8 on every system, whatever code page Windows would read a plain string in.
std::filesystem::path path_of(const std::string& text) { return std::u8string(text.begin(), text.end()); }

int open_file(const std::string& path, Open how, unsigned mode) {
    return faulted(how == Open::create ? "create" : "open") ? -1 : os::open_file(path, how, mode);
}

int open_folder(const std::string& path) { return faulted("open_folder") ? -1 : os::open_folder(path); }

int close(int fd) {
    if (faulted("close")) {
        os::close(fd);  // the descriptor is gone whatever close says
        return -1;
    }
    return os::close(fd);
}

int info(int fd, FileInfo& out) { return faulted("fstat") ? -1 : os::info(fd, out); }

int info(const std::string& path, FileInfo& out) { return faulted("stat") ? -1 : os::info(path, out); }

int link_target(const std::string& path, std::string& out) {
    return faulted("readlink") ? -1 : os::link_target(path, out);
}

long read_at(int fd, void* buffer, std::size_t size, std::int64_t offset) {
    return faulted("read") ? -1 : os::read_at(fd, buffer, size, offset);
}

long write_at(int fd, const void* buffer, std::size_t size, std::int64_t offset) {
    return faulted("write") ? -1 : os::write_at(fd, buffer, size, offset);
}

int truncate(int fd, std::int64_t size) { return faulted("ftruncate") ? -1 : os::truncate(fd, size); }

int sync(int fd) { return faulted("fsync") ? -1 : os::sync(fd); }

int lock(int fd) { return faulted("flock") ? -1 : os::lock(fd); }

int set_owner(int fd, unsigned owner, unsigned group) {
    return faulted("fchown") ? -1 : os::set_owner(fd, owner, group);
}

int set_mode(int fd, unsigned mode) { return faulted("fchmod") ? -1 : os::set_mode(fd, mode); }

int rename(const std::string& from, const std::string& to) { return faulted("rename") ? -1 : os::rename(from, to); }

int remove(const std::string& path) { return faulted("unlink") ? -1 : os::remove(path); }

int list_folder(const std::string& path, std::vector<std::string>& names) {
    return faulted("opendir") ? -1 : os::list_folder(path, names);
}

}  // namespace zym::files
