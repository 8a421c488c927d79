#pragma once
// An X server of the test's own, so that window tests need no desktop: Xvfb on a free
// display number, quiet, and ended with the test however the test ends.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zym::testing {

class Xvfb {
public:
    // `screen` as Xvfb takes it ("1920x1080x24"), then any further arguments.
    explicit Xvfb(const std::string& screen, const std::vector<std::string>& extra = {}) {
        for (int number = 70 + getpid() % 100; number < 300; ++number) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            struct stat info;
            if (stat(socket.c_str(), &info) == 0 || stat(lock.c_str(), &info) == 0) continue;
            const std::string name = ":" + std::to_string(number);
            std::vector<std::string> words{"Xvfb", name, "-screen", "0", screen, "-nolisten", "tcp"};
            words.insert(words.end(), extra.begin(), extra.end());
            server_ = fork();
            if (server_ == 0) {
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                const int quiet = open("/dev/null", O_WRONLY);
                dup2(quiet, STDOUT_FILENO);
                dup2(quiet, STDERR_FILENO);
                std::vector<char*> argv;
                for (std::string& word : words) argv.push_back(word.data());
                argv.push_back(nullptr);
                execvp("Xvfb", argv.data());
                _exit(127);
            }
            for (int i = 0; i < 100 && stat(socket.c_str(), &info) != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (stat(socket.c_str(), &info) == 0) display_ = name;
            return;
        }
    }
    ~Xvfb() {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // ":N"; empty when the server did not start (is the xvfb package installed?).
    const std::string& display() const { return display_; }

private:
    pid_t server_ = -1;
    std::string display_;
};

}  // namespace zym::testing
