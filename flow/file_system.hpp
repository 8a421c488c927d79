#pragma once
// The system calls the high-score file is read and saved with: POSIX in
// file_system_posix.cpp, Windows in file_system_windows.cpp. Paths are UTF-8. Each
// failure returns -1 or false with errno set, as the POSIX calls do.
#include <cstddef>
#include <filesystem>
#include <string>

namespace zym::files {

enum class Kind { missing, regular, folder, other };

struct Entry {
    Kind kind = Kind::missing;
    unsigned mode = 0644;  // the permission bits, where the system has them
};

// What `path` names, its symbolic links followed.
Entry look_up(const std::string& path);
// The file that `path` names once its chain of symbolic links is followed (links among
// the folders on the way the system follows itself); it need not exist. False on a
// loop or an unreadable link.
bool follow_links(std::string& path);

// A descriptor for reading, never waiting on a FIFO.
int open_to_read(const std::string& path);
// What an open descriptor names.
Kind kind_of(int fd);
// Up to `size` bytes; 0 at the end of the file.
long read_some(int fd, char* buffer, std::size_t size);

// An existing file opened for writing, never created.
int open_to_write(const std::string& path);
// A new file that must not exist yet, with the permission bits `mode`.
int create_new(const std::string& path, unsigned mode);
// Makes `contents` the whole file, on disk before it returns.
bool write_whole(int fd, const std::string& contents);
bool close(int fd);

// Renames `from` over `to` in one step, on disk before it returns.
bool replace(const std::string& from, const std::string& to);
void remove(const std::string& path);

// The game's folder among the player's data on this system, from this process's
// environment: $XDG_DATA_HOME/zymborks (~/.local/share/zymborks) on POSIX systems,
// %APPDATA%\zymborks on Windows. Throws std::runtime_error when the environment names none.
std::filesystem::path player_data_folder();
// A path in the UTF-8 the game's texts and file calls take.
std::string utf8(const std::filesystem::path& path);

}  // namespace zym::files
