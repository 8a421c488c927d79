// Windows: the C runtime's descriptors on wide paths (file_system.cpp puts the fault
// plan before them). Every file is opened sharing deletion, so that MoveFileEx can
// replace it while a game reads it or holds its lock.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "system/system_calls.hpp"

namespace zym::files {

namespace {

std::wstring wide(const std::string& path) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), text.data(), n);
    return text;
}

// errno for what the system said, as the C runtime's own calls set it.
int error_number(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: return EACCES;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_DIRECTORY: return ENOTDIR;
        default: return EIO;
    }
}

int failed() {
    errno = error_number(GetLastError());
    return -1;
}

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

FileInfo info_of(const struct _stat64& s) {
    FileInfo out;
    out.device = static_cast<std::uint64_t>(s.st_dev);
    out.mode = static_cast<unsigned>(s.st_mode & 0777);
    out.links = static_cast<std::uint64_t>(s.st_nlink);
    const auto type = s.st_mode & _S_IFMT;
    using Kind = FileInfo::Kind;
    out.kind = type == _S_IFREG ? Kind::file : type == _S_IFDIR ? Kind::folder : type == _S_IFCHR ? Kind::device : Kind::other;
    return out;
}

// The file's own number, which the C runtime leaves at 0.
void add_file_index(HANDLE handle, FileInfo& out) {
    BY_HANDLE_FILE_INFORMATION file;
    if (GetFileInformationByHandle(handle, &file)) {
        out.device = file.dwVolumeSerialNumber;
        out.inode = (static_cast<std::uint64_t>(file.nFileIndexHigh) << 32) | file.nFileIndexLow;
        out.links = file.nNumberOfLinks;
    }
}

template <class Call>
long positioned(int fd, std::int64_t offset, Call call) {
    if (_lseeki64(fd, offset, SEEK_SET) != offset) return -1;
    return call();
}

}  // namespace

namespace os {

int open_file(const std::string& path, Open how, unsigned) {
    const std::wstring name = wide(path);
    // A read-only file is refused as Windows refuses it, even to those it would let
    // write it anyway (an administrator, or root under Wine).
    if (how == Open::update) {
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            errno = EACCES;
            return -1;
        }
    }
    // A new file is the player's to write; Windows keeps no other permission bits.
    const DWORD access = how == Open::read ? GENERIC_READ : how == Open::update ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
    const int flags = how == Open::read ? _O_RDONLY : how == Open::update ? _O_RDWR : _O_WRONLY;
    const HANDLE handle = CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, how == Open::create ? CREATE_NEW : OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return failed();
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | flags);
    if (fd < 0) CloseHandle(handle);
    return fd;
}

// Folders are not opened as files here: no lock on one, nor a flush.
int open_folder(const std::string&) {
    errno = EACCES;
    return -1;
}

int close(int fd) { return _close(fd); }

int info(int fd, FileInfo& out) {
    struct _stat64 s;
    if (_fstat64(fd, &s) != 0) return -1;
    out = info_of(s);
    add_file_index(handle_of(fd), out);
    return 0;
}

int info(const std::string& path, FileInfo& out) {
    const std::wstring name = wide(path);
    struct _stat64 s;
    if (_wstat64(name.c_str(), &s) != 0) return -1;
    out = info_of(s);
    const HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        add_file_index(handle, out);
        CloseHandle(handle);
    }
    return 0;
}

// Links on Windows need privileges to make and are rare: every path is taken as it is.
int link_target(const std::string&, std::string&) {
    errno = EINVAL;
    return -1;
}

long read_at(int fd, void* buffer, std::size_t size, std::int64_t offset) {
    return positioned(fd, offset, [&] { return static_cast<long>(_read(fd, buffer, static_cast<unsigned>(size))); });
}

long write_at(int fd, const void* buffer, std::size_t size, std::int64_t offset) {
    return positioned(fd, offset, [&] { return static_cast<long>(_write(fd, buffer, static_cast<unsigned>(size))); });
}

int truncate(int fd, std::int64_t size) { return _chsize_s(fd, size) == 0 ? 0 : -1; }

int sync(int fd) { return _commit(fd); }

// A byte far past any end of the file: Windows' locks bar reads and writes of what they
// cover, and this one covers nothing a save or a start reads.
int lock(int fd) {
    OVERLAPPED at{};
    at.OffsetHigh = 0x7FFFFFFF;
    return LockFileEx(handle_of(fd), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) ? 0 : failed();
}

// No owners nor groups here, and the C runtime's permission bits are the read-only flag.
int set_owner(int, unsigned, unsigned) { return 0; }
int set_mode(int, unsigned) { return 0; }

int rename(const std::string& from, const std::string& to) {
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : failed();
}

int remove(const std::string& path) { return _wunlink(wide(path).c_str()); }

int list_folder(const std::string& path, std::vector<std::string>& names) {
    std::error_code error;
    names.clear();
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(wide(path)), error))
        names.push_back(utf8(entry.path().filename()));
    if (!error) return 0;
    errno = error.value() == ERROR_PATH_NOT_FOUND ? ENOENT : EIO;
    return -1;
}

}  // namespace os

long process_id() { return static_cast<long>(GetCurrentProcessId()); }

std::string utf8(const std::filesystem::path& path) {
    const std::wstring& text = path.native();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

}  // namespace zym::files
