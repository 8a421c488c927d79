#pragma once
// An X server of the test's own, so that window tests need no desktop: Xvfb on a display
// it picks itself (-displayfd: the first one free, taken by its own lock file, so no two
// servers nor another program's display can meet), quiet, and ended with the test
// however the test ends. It never resets when its last client leaves (-noreset): one
// that connects during a reset is refused, and a suite sharing one server between its
// tests would fail at random.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace zym::testing {

class Xvfb {
public:
    // `screen` as Xvfb takes it ("1920x1080x24"), then any further arguments.
    explicit Xvfb(const std::string& screen, const std::vector<std::string>& extra = {}) {
        int told[2];
        if (pipe2(told, O_CLOEXEC) != 0) return;
        std::vector<std::string> words{"Xvfb", "-displayfd", std::to_string(told[1]), "-screen", "0", screen,
                                       "-nolisten", "tcp", "-noreset"};
        words.insert(words.end(), extra.begin(), extra.end());
        server_ = fork();
        if (server_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            fcntl(told[1], F_SETFD, 0);  // the one descriptor the server keeps
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            std::vector<char*> argv;
            for (std::string& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        close(told[1]);
        // The server writes its number and a line end once it takes connections; the pipe's
        // end comes first when it has failed.
        std::string said;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server_ > 0 && !said.ends_with('\n')) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd wait{told[0], POLLIN, 0};
            const int ready = left.count() > 0 ? poll(&wait, 1, static_cast<int>(left.count())) : 0;
            if (ready < 0 && errno == EINTR) continue;
            char c = 0;
            if (ready <= 0 || read(told[0], &c, 1) != 1) break;
            said += c;
        }
        close(told[0]);
        if (said.size() > 1 && said.ends_with('\n')) display_ = ":" + said.substr(0, said.size() - 1);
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
