#pragma once
// The window's sound device as the test hears it: SDL's disk driver writing into a FIFO
// that a thread of the test reads as it comes. Each time the device opens, a new stretch
// of samples begins, and it ends when the device closes (the writer goes): a plain file
// would be emptied at each open, and would not tell when the device closed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zym::testing {

class DeviceFifo {
public:
    struct Stretch {
        std::vector<std::int16_t> samples;
        bool closed = false;
    };

    // Makes the FIFO at `path` and has the programs started from here on play into it.
    explicit DeviceFifo(const std::string& path) {
        mkfifo(path.c_str(), 0600);
        // Read without waiting: an empty read tells that no device has the FIFO open.
        fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        reader_ = std::jthread([this](std::stop_token stop) { read_until(stop); });
    }
    ~DeviceFifo() {
        reader_ = {};
        close(fd_);
    }
    DeviceFifo(const DeviceFifo&) = delete;
    DeviceFifo& operator=(const DeviceFifo&) = delete;

    bool opened() const { return fd_ >= 0; }
    // What the device has played so far, an open of it a stretch.
    std::vector<Stretch> stretches() {
        const std::lock_guard lock(mutex_);
        std::vector<Stretch> copy;
        for (const Bytes& bytes : stretches_) {
            Stretch& stretch = copy.emplace_back();
            stretch.samples.resize(bytes.data.size() / 2);
            std::memcpy(stretch.samples.data(), bytes.data.data(), stretch.samples.size() * 2);
            stretch.closed = bytes.closed;
        }
        return copy;
    }

private:
    struct Bytes {
        std::vector<char> data;
        bool closed = false;
    };

    void read_until(std::stop_token stop) {
        std::vector<char> buffer(1 << 16);
        bool open = false;
        while (!stop.stop_requested()) {
            const ssize_t n = read(fd_, buffer.data(), buffer.size());
            if (n > 0) {
                const std::lock_guard lock(mutex_);
                if (!std::exchange(open, true)) stretches_.emplace_back();
                stretches_.back().data.insert(stretches_.back().data.end(), buffer.begin(), buffer.begin() + n);
                continue;
            }
            if (n == 0 && std::exchange(open, false)) {
                const std::lock_guard lock(mutex_);
                stretches_.back().closed = true;  // the writer went: the device closed
            }
            // Nothing yet from an open device (EAGAIN), or no device.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int fd_ = -1;
    std::mutex mutex_;
    std::vector<Bytes> stretches_;
    std::jthread reader_;
};

}  // namespace zym::testing
