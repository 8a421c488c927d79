#include "system/regular_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "system/file_system.hpp"

namespace zym {

namespace {

[[noreturn]] void failed(int error) { throw std::runtime_error(std::strerror(error)); }

// "larger than 64 KiB": the bound in the largest unit that states it exactly.
[[noreturn]] void too_large(std::uint64_t most) {
    const std::string size = most % (1u << 20) == 0 ? std::to_string(most >> 20) + " MiB"
                             : most % 1024 == 0     ? std::to_string(most >> 10) + " KiB"
                                                    : std::to_string(most) + " bytes";
    throw std::runtime_error("larger than " + size);
}

void refuse_all_but_a_file(const files::FileInfo& info) {
    using Kind = files::FileInfo::Kind;
    if (info.kind == Kind::folder) failed(EISDIR);
    if (info.kind != Kind::file) throw std::runtime_error("not a regular file");
}

}  // namespace

RegularFile::RegularFile(const std::string& path, std::uint64_t most) : most_(most) {
    files::FileInfo info;
    if (files::info(path, info) != 0) failed(errno);
    refuse_all_but_a_file(info);
    fd_ = files::open_file(path, files::Open::read);
    if (fd_ < 0) failed(errno);
    // What was opened is what counts: the name may have been given to another file since.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    try {
        if (files::info(fd_, info) != 0) failed(errno);
        refuse_all_but_a_file(info);
        if (!error && size > most_) too_large(most_);
    } catch (...) {
        files::close(fd_);
        throw;
    }
}

RegularFile::~RegularFile() { files::close(fd_); }

std::size_t RegularFile::read(char* buffer, std::size_t size) {
    // One byte past the bound is asked for, to tell a file that grew past it.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, most_ + 1 - done_));
    const long n = files::read_at(fd_, buffer, wanted, static_cast<std::int64_t>(done_));
    if (n < 0) failed(errno);
    done_ += static_cast<std::uint64_t>(n);
    if (done_ > most_) too_large(most_);
    return static_cast<std::size_t>(n);
}

std::string read_regular_file(const std::string& path, std::uint64_t most) {
    RegularFile file(path, most);
    std::string text;
    char buffer[65536];
    for (std::size_t n; (n = file.read(buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
}

}  // namespace zym
