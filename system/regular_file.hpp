#pragma once
// Reading a file that must be a regular file of a bounded size (the runner's script, the
// settings file). It is looked at before it is opened and opened without blocking, so
// that a FIFO in its place is refused at once rather than waited on, and a device such as
// /dev/zero is refused rather than read without end; its size is checked before anything
// is read, and the reads stop past the bound however the file grows meanwhile. The reads
// go through the file-system seam (system/file_system.hpp). Every failure is an
// std::runtime_error saying why without the path, which the caller names: "not a
// regular file", "larger than 64 KiB", or the system's text ("Is a directory").
#include <cstddef>
#include <cstdint>
#include <string>

namespace zym {

class RegularFile {
public:
    // Opens `path`, refusing anything but a regular file of at most `most` bytes.
    RegularFile(const std::string& path, std::uint64_t most);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // The next bytes into `buffer`, at most `size`; 0 at the end of the file.
    std::size_t read(char* buffer, std::size_t size);

private:
    int fd_;
    std::uint64_t most_, done_ = 0;
};

// The whole file, as RegularFile reads it.
std::string read_regular_file(const std::string& path, std::uint64_t most);

}  // namespace zym
