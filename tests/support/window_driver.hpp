#pragma once
// Drives the real window program from outside, as a player would: starts it on a test
// X server, presses keys with xdotool (real key events through XTEST), grabs the window
// with xwd, and runs zymborks-sim on what it recorded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zym::testing {

// What a command printed on standard output, and its exit status.
struct Ran {
    std::string out;
    int status = -1;
};
inline Ran run_command(const std::string& command) {
    Ran ran;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) ran.out.append(buffer.data(), n);
        const int status = pclose(pipe);
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return ran;
}

inline void pause_for(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A program started in the background; killed if the test ends before it does.
class Child {
public:
    explicit Child(std::vector<std::string> argv) {
        pid_ = fork();
        if (pid_ == 0) {
            std::vector<char*> args;
            for (std::string& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status once the program has ended within `ms`, else -1.
    int wait(int ms) {
        for (int waited = 0; waited <= ms; waited += 20) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            pause_for(20);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

// A fresh folder under the system's temporary one, its name from `name`, with the game
// installed into its "prefix" by `cmake --install` from the build folder `build`.
inline std::string installed_in_scratch(const std::string& build, const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    const std::string root = mkdtemp(pattern.data());
    const Ran install = run_command("cmake --install " + build + " --prefix " + root + "/prefix 2>&1");
    EXPECT_EQ(install.status, 0) << install.out;
    return root;
}

// Whether a window manager runs on the test's X server within `ms`: it marks the root
// window as it starts.
inline bool window_manager_runs(int ms) {
    for (int waited = 0; waited <= ms; waited += 100) {
        if (run_command("xprop -root _NET_SUPPORTING_WM_CHECK").out.find("window id") != std::string::npos) return true;
        pause_for(100);
    }
    return false;
}

// The X window of the game, once it is mapped (empty after `ms` without one).
inline std::string find_window(const std::string& title, int ms) {
    for (int waited = 0; waited <= ms; waited += 100) {
        const Ran found = run_command("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null");
        if (found.status == 0 && !found.out.empty()) return found.out.substr(0, found.out.find('\n'));
        pause_for(100);
    }
    return {};
}

// Presses (and releases) a key in the focused window, as a keyboard would.
inline void press_key(const std::string& window, const std::string& key) {
    run_command("xdotool windowfocus --sync " + window + " key " + key);
}

// A window's picture, read from an xwd dump: 32-bit pixels, any byte order.
struct Grab {
    int width = 0, height = 0;
    std::vector<std::array<std::uint8_t, 3>> rgb;
    std::array<std::uint8_t, 3> at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};
inline Grab grab_window(const std::string& window) {
    Grab grab;
    const Ran dump = run_command("xwd -silent -id " + window);
    const std::string& d = dump.out;
    if (dump.status != 0 || d.size() < 100) return grab;
    auto field = [&](int i) {
        const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + 4 * i;
        return (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    };
    const std::uint32_t header = field(0), width = field(4), height = field(5), byte_order = field(7),
                        bits_per_pixel = field(11), bytes_per_line = field(12), colours = field(19);
    const std::size_t start = header + colours * 12;
    if (bits_per_pixel != 32 || d.size() < start + bytes_per_line * height) return grab;
    grab.width = static_cast<int>(width);
    grab.height = static_cast<int>(height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + start + y * bytes_per_line + 4 * x;
            // LSB first: blue, green, red, unused; MSB first the other way round.
            grab.rgb.push_back(byte_order == 0 ? std::array<std::uint8_t, 3>{p[2], p[1], p[0]}
                                               : std::array<std::uint8_t, 3>{p[1], p[2], p[3]});
        }
    return grab;
}

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The time of the first line of `script` that holds `what`, in milliseconds.
inline double stamp_of(const std::string& script, const std::string& what) {
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
        if (line.find(what) != std::string::npos) return std::stod(line);
    ADD_FAILURE() << "no line with " << what << " in\n" << script;
    return 0;
}

// `script` with `line` put in its place by time (at the end when nothing comes later).
inline std::string insert_line(const std::string& script, double time, const std::string& line) {
    std::istringstream lines(script);
    std::string out, text;
    bool placed = false;
    while (std::getline(lines, text)) {
        if (!placed && !text.empty() && text[0] != '#' && std::stod(text) > time) {
            out += line + "\n";
            placed = true;
        }
        out += text + "\n";
    }
    return placed ? out : out + line + "\n";
}

// Presses `keys` in the window 300 ms apart ("": one more wait), grabs its picture
// 700 ms after the last, then presses F10.
inline Grab play_then_quit(const std::string& window, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (*key) press_key(window, key);
        pause_for(300);
    }
    pause_for(700);
    const Grab grab = grab_window(window);
    press_key(window, "F10");
    return grab;
}

// A recorded `script` of a game that F1 paused and F10 ended, with a shot to `png` and
// then a state dump to `txt` put halfway between the two: the pause as the replay has it.
inline std::string dumped_at_pause(const std::string& script, const std::string& png, const std::string& txt) {
    const double f1 = stamp_of(script, " key F1"), f10 = stamp_of(script, " key F10");
    EXPECT_LT(f1, f10);
    auto line_at = [](double ms, const std::string& event) {
        std::ostringstream line;
        line.setf(std::ios::fixed);
        line.precision(6);
        line << ms << ' ' << event;
        return line.str();
    };
    const double at = (f1 + f10) / 2;
    return insert_line(insert_line(script, at, line_at(at, "shot " + png)), at + 0.001,
                       line_at(at + 0.001, "state " + txt));
}

}  // namespace zym::testing
