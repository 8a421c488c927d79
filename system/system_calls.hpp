#pragma once
// This system's own calls behind file_system.hpp, one file a system
// (file_system_posix.cpp, file_system_windows.cpp): each does what the call of the same
// name there promises, with no fault plan. Only file_system.cpp calls them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "system/file_system.hpp"

namespace zym::files::os {

int open_file(const std::string& path, Open how, unsigned mode);
int open_folder(const std::string& path);
int close(int fd);
int info(int fd, FileInfo& out);
int info(const std::string& path, FileInfo& out);
int link_target(const std::string& path, std::string& out);
long read_at(int fd, void* buffer, std::size_t size, std::int64_t offset);
long write_at(int fd, const void* buffer, std::size_t size, std::int64_t offset);
int truncate(int fd, std::int64_t size);
int sync(int fd);
int lock(int fd);
int set_owner(int fd, unsigned owner, unsigned group);
int set_mode(int fd, unsigned mode);
int rename(const std::string& from, const std::string& to);
int remove(const std::string& path);
int list_folder(const std::string& path, std::vector<std::string>& names);

}  // namespace zym::files::os
