// The high-score file: any contents are read or refused with a report, never a crash;
// a score read is saved and read back unchanged, and so is any score the writer is
// given (the input's first four bytes).
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "flow/high_score.hpp"
#include "services/errors.hpp"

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

void round_trip(const std::string& file, int score) {
    zym::save_high_score(file, score);
    if (zym::read_high_score(file) != score) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = std::string(folder()) + "/ZYMBORHI.DAT";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        round_trip(file, zym::read_high_score(file));
    } catch (const zym::FatalError&) {
    }
    if (size >= 4) {
        std::uint32_t bits;
        std::memcpy(&bits, data, 4);
        round_trip(file, static_cast<int>(bits & 0x7FFFFFFF));
    }
    return 0;
}
