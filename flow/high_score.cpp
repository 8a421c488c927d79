#include "flow/high_score.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "services/errors.hpp"

namespace zym {

namespace {

// The report text for a failed file operation, in the words of the error report.
std::string file_error(int error) {
    switch (error) {
        case ENOENT: return "File not found";
        case ENOSPC: case EDQUOT: return "Disk full";
        case EACCES: case EPERM: case EROFS: return "Permission denied";
        default: return "Device I/O error";
    }
}

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int read_high_score(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw FatalError(file_error(errno));
    std::string text;
    char buffer[256];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < 4096) text.append(buffer, n);
    const bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) throw FatalError("Device I/O error");

    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n')) ++i;
    if (i == text.size()) throw FatalError("Input past end of file");
    const std::size_t end = text.find_first_of(", \r\n", i);
    const std::string_view field = std::string_view(text).substr(i, end == std::string::npos ? end : end - i);
    // Scores are whole numbers of at most seven digits; anything else is a damaged file.
    bool digits = !field.empty() && field.size() <= 7;
    for (const char c : field) digits = digits && c >= '0' && c <= '9';
    if (!digits)
        throw FatalError("Bad file format: " + path + " does not start with a whole number");
    return std::stoi(std::string(field));
}

void save_high_score(const std::string& path, int score) {
    const std::string contents = std::to_string(score) + "\r\n";
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) throw FatalError(file_error(errno));
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw FatalError(file_error(error));
    };
    // Keep the permissions of the file being replaced.
    struct stat old;
    if (fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644) != 0) fail(errno);
    for (std::size_t done = 0; done < contents.size();) {
        const ssize_t wrote = ::write(fd, contents.data() + done, contents.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) fail(wrote < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(wrote);
    }
    if (::fsync(fd) != 0) fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw FatalError(file_error(error));
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw FatalError(file_error(error));
    }
    // Make the rename itself last.
    const int folder = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

}  // namespace zym
