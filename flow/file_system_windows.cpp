// Windows: the C runtime's descriptors on wide paths, and MoveFileEx to replace a file
// in one step.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "flow/file_system.hpp"

namespace zym::files {

namespace {

std::wstring wide(const std::string& path) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), text.data(), n);
    return text;
}

Kind kind_of_mode(unsigned short mode) {
    return (mode & _S_IFMT) == _S_IFREG ? Kind::regular : (mode & _S_IFMT) == _S_IFDIR ? Kind::folder : Kind::other;
}

// errno for what the system said, as the C runtime's own calls set it.
int error_number(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return EACCES;
        case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        default: return EIO;
    }
}

constexpr int kNoInherit = _O_BINARY | _O_NOINHERIT;

}  // namespace

Entry look_up(const std::string& path) {
    struct _stat64 info;
    if (_wstat64(wide(path).c_str(), &info) != 0) return {};
    return {kind_of_mode(info.st_mode)};
}

// Links on Windows need privileges to make and are rare: the path is taken as it is.
bool follow_links(std::string&) { return true; }

int open_to_read(const std::string& path) { return _wopen(wide(path).c_str(), _O_RDONLY | kNoInherit); }

Kind kind_of(int fd) {
    struct _stat64 info;
    return _fstat64(fd, &info) == 0 ? kind_of_mode(info.st_mode) : Kind::missing;
}

long read_some(int fd, char* buffer, std::size_t size) { return _read(fd, buffer, static_cast<unsigned>(size)); }

int open_to_write(const std::string& path) {
    // A read-only file is refused as Windows refuses it, even to those it would let
    // write it anyway (an administrator, or root under Wine).
    const std::wstring name = wide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        errno = EACCES;
        return -1;
    }
    return _wopen(name.c_str(), _O_WRONLY | kNoInherit);
}

// A new file is the player's to write; Windows keeps no other permission bits.
int create_new(const std::string& path, unsigned) {
    return _wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | kNoInherit, _S_IREAD | _S_IWRITE);
}

bool write_whole(int fd, const std::string& contents) {
    if (_lseeki64(fd, 0, SEEK_SET) != 0) return false;
    for (std::size_t done = 0; done < contents.size();) {
        const int wrote = _write(fd, contents.data() + done, static_cast<unsigned>(contents.size() - done));
        if (wrote == 0) errno = ENOSPC;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return _chsize(fd, static_cast<long>(contents.size())) == 0 && _commit(fd) == 0;
}

bool close(int fd) { return _close(fd) == 0; }

bool replace(const std::string& from, const std::string& to) {
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    errno = error_number(GetLastError());
    return false;
}

void remove(const std::string& path) { _wunlink(wide(path).c_str()); }

std::filesystem::path player_data_folder() {
    const wchar_t* app_data = _wgetenv(L"APPDATA");
    if (!app_data || !*app_data) throw std::runtime_error("APPDATA does not say where the player's data folder is");
    return std::filesystem::path(app_data) / L"zymborks";
}

std::string utf8(const std::filesystem::path& path) {
    const std::wstring& text = path.native();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

}  // namespace zym::files
