// The high-score file: any contents are read or refused with a report, never a crash;
// a score read is saved and read back unchanged, and so is any score the writer is
// given (the input's first four bytes), over a file of 0. Then the save runs again with system calls
// failing as the input's second part says, one byte a call: the file always reads as the
// old score or the new one (the old bytes where the old could not be read), a report
// names an error that was injected, and the next save leaves no temporary file behind.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/high_score.hpp"
#include "fuzz/fuzz_input.hpp"
#include "services/errors.hpp"
#include "system/file_system.hpp"

namespace {

// A folder in memory, so that the flushes cost nothing; removed when the fuzzer ends
// (its name is a plain array, which no destructor takes away before that).
const char* folder() {
    static char path[] = "/dev/shm/zymborks-fuzz-XXXXXX";
    [[maybe_unused]] static const bool made = [] {
        if (!mkdtemp(path)) std::abort();
        std::atexit([] { std::filesystem::remove_all(path); });
        return true;
    }();
    return path;
}

void write(const std::string& file, const std::string& contents) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
}

std::string read(const std::string& file) {
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

std::optional<int> score_in(const std::string& file) {
    try {
        return zym::read_high_score(file);
    } catch (const zym::FatalError&) {
        return std::nullopt;
    }
}

// A score saved over 0 is read back.
void round_trip(const std::string& file, int score) {
    write(file, "0\r\n");
    zym::save_high_score(file, score);
    if (zym::read_high_score(file) != score) std::abort();
}

// What the system calls may fail with.
constexpr int kErrors[] = {EIO,    ENOSPC, EDQUOT, EACCES,  EPERM,  EROFS,  ELOOP,   ENAMETOOLONG,
                           EBUSY,  EEXIST, EXDEV,  EMFILE,  ENFILE, ENOMEM, ENOENT,  ENOTDIR,
                           EISDIR, EINVAL, ENOLCK, EFBIG,   ETXTBSY, EMLINK, ENXIO,  ESTALE};
// At most this many calls fail, far fewer than the turns a save takes while other saves
// keep replacing the file.
constexpr std::size_t kMostFaults = 32;

void save_under_faults(const std::string& file, const std::string& contents, const std::string& faults, int score) {
    write(file, contents);
    const std::optional<int> old = score_in(file);
    zym::files::FaultPlan plan;
    for (const char byte : faults.substr(0, kMostFaults)) {
        const auto choice = static_cast<unsigned char>(byte) % (std::size(kErrors) + 1);
        plan.faults.push_back({nullptr, choice == 0 ? 0 : kErrors[choice - 1]});
    }
    zym::files::set_faults(&plan);
    std::optional<std::string> report;
    try {
        zym::save_high_score(file, score);
    } catch (const zym::FatalError& e) {
        report = e.what();
    }
    zym::files::set_faults(nullptr);
    std::vector<int> injected;
    for (std::size_t i = 0; i < plan.next; ++i)
        if (plan.faults[i].error != 0) injected.push_back(plan.faults[i].error);

    // A save told that the file is gone makes it anew, whatever it held.
    const bool gone = std::find(injected.begin(), injected.end(), ENOENT) != injected.end();
    const bool made_anew = gone && score_in(file) == score;
    if (!old) {
        // Nothing else is written over a file that cannot be read.
        if (read(file) != contents && !made_anew) std::abort();
    } else {
        const std::optional<int> now = score_in(file);
        if (!now || (*now != *old && *now != score) || (*now == score && score < *old && !made_anew)) std::abort();
        if (!report && *now != std::max(*old, score) && !made_anew) std::abort();
    }
    if (report && old) {
        const bool named = std::any_of(injected.begin(), injected.end(),
                                       [&](int error) { return zym::file_error_text(error) == *report; });
        if (!named) std::abort();
    }
    write(file, "0\r\n");
    zym::save_high_score(file, 0);
    if (std::distance(std::filesystem::directory_iterator(folder()), std::filesystem::directory_iterator()) != 1)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = std::string(folder()) + "/ZYMBORHI.DAT";
    const std::vector<std::string> parts = zym::fuzz::split_input(data, size, 2);
    write(file, parts[0]);
    try {
        round_trip(file, zym::read_high_score(file));
    } catch (const zym::FatalError&) {
    }
    int score = 0;
    if (size >= 4) {
        std::uint32_t bits;
        std::memcpy(&bits, data, 4);
        score = static_cast<int>(bits & 0x7FFFFFFF);
        round_trip(file, score);
    }
    save_under_faults(file, parts[0], parts[1], score);
    return 0;
}
