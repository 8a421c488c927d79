// What the window does its own way on Linux and the other POSIX desktops: the video
// driver from the environment, servers tried in a child process, the end signals on a
// pipe, a quiet ALSA, sleeping on the X server's connection, whether a window manager
// runs.
// Apart from the rest: X11's headers define macros (KeyPress, None, Bool) that would
// clash with the game's names.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include "backends/sdl/desktop.hpp"
#include "backends/sdl/sdl_platform.hpp"
// After the game's headers, whose names its macros would change.
#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace zym {

namespace desktop {

namespace {

// The shape of ALSA's error handler: file, line, function, error number, then a printf
// format and its arguments.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

void say_nothing(const char*, int, const char*, int, const char*, ...) {}

int end_pipe[2] = {-1, -1};
volatile std::sig_atomic_t end_signal = 0;

void note_end(int) {
    const int saved = errno;
    end_signal = 1;
    const char byte = 0;
    // Never read: the pipe stays readable, so every later wait wakes at once too.
    [[maybe_unused]] const ssize_t written = write(end_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void catch_end_signals() {
    if (pipe2(end_pipe, O_CLOEXEC | O_NONBLOCK) != 0) end_pipe[0] = end_pipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = &note_end;
    sigemptyset(&action.sa_mask);
    // Restarted, so that no write of the recording or the best score fails for it; the
    // waits, which no signal restarts, watch the pipe.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool end_asked() { return end_signal != 0; }

int end_signal_fd() { return end_pipe[0]; }

Answer try_apart(bool (*start)(const std::string& driver), const std::string& driver) {
    // Where the try cannot be made apart, SDL tries in the game's own process, as before.
    int result[2];
    if (pipe2(result, O_CLOEXEC) != 0) return Answer::works;
    const pid_t child = fork();
    if (child == 0) {
        const char worked = start(driver) ? 1 : 0;
        [[maybe_unused]] const ssize_t written = write(result[1], &worked, 1);
        // Nothing of the game's is flushed or ended from here: its recording is the parent's.
        _exit(0);
    }
    close(result[1]);
    if (child < 0) {
        close(result[0]);
        return Answer::works;
    }
    Answer answer = Answer::silent;
    pollfd watched[2] = {{result[0], POLLIN, 0}, {end_signal_fd(), POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectBoundMs);
    for (auto left = deadline - std::chrono::steady_clock::now(); left.count() > 0;
         left = deadline - std::chrono::steady_clock::now()) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        if (poll(watched, end_signal_fd() < 0 ? 1 : 2, static_cast<int>(ms)) < 0 && errno != EINTR) break;
        if (end_asked()) {
            answer = Answer::ended;
            break;
        }
        if (watched[0].revents != 0) {
            char worked = 0;
            answer = read(result[0], &worked, 1) == 1 && worked ? Answer::works : Answer::fails;
            break;
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(result[0]);
    return answer;
}

bool choose_video_driver() {
    const auto drivers =
        video_drivers(std::getenv("SDL_VIDEODRIVER"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    if (!drivers) return false;
    if (!drivers->empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers->c_str());
    return true;
}

void quiet_sound_library() {
    // Kept loaded for the whole run: SDL opens the same library and the handler must stay.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto* set_handler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set_handler(&say_nothing);
}

// The system's sleeps are exact to the nanosecond already.
FineTimer::FineTimer() = default;
FineTimer::~FineTimer() = default;

}  // namespace desktop

void SdlPlatform::find_display_connection() {
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(window_, &system) || system.subsystem != SDL_SYSWM_X11) return;
    display_ = system.info.x11.display;
    display_fd_ = ConnectionNumber(system.info.x11.display);
}

namespace {

int ignore_error(Display*, XErrorEvent*) { return 0; }

// The window that `window`'s property `name` names; nothing when it names none, or when
// `window` is gone.
std::optional<Window> named_window(Display* display, Window window, Atom name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<Window> named;
    if (XGetWindowProperty(display, window, name, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        count == 1 && format == 32)
        named = *reinterpret_cast<const Window*>(data);
    if (data) XFree(data);
    return named;
}

}  // namespace

bool SdlPlatform::managed() const {
    // Off X, a compositor always does.
    if (!display_) return true;
    // A running window manager names a window of its own on the root window's property,
    // and that window names itself. A manager that has gone leaves the root's property
    // naming a window that is gone: nothing manages the window then.
    Display* display = static_cast<Display*>(display_);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    // SDL's own errors are reported first, by SDL's handler; then the asking's go unsaid.
    XSync(display, False);
    const auto previous = XSetErrorHandler(&ignore_error);
    const std::optional<Window> named = named_window(display, DefaultRootWindow(display), check);
    const bool running = named && named_window(display, *named, check) == named;
    XSetErrorHandler(previous);
    return running;
}

std::optional<bool> SdlPlatform::sleep_on_display(Nanos sleep) {
    if (display_fd_ < 0) return std::nullopt;
    // Events that Xlib read while waiting for a reply (SDL syncs after every picture)
    // wait in its queue, where the connection no longer shows them.
    if (QLength(static_cast<Display*>(display_)) > 0) return true;
    // An end signal wakes it too.
    pollfd watched[2] = {{display_fd_, POLLIN, 0}, {desktop::end_signal_fd(), POLLIN, 0}};
    const timespec timeout{static_cast<time_t>(sleep / kSecond), static_cast<long>(sleep % kSecond)};
    return ppoll(watched, watched[1].fd < 0 ? 1 : 2, &timeout, nullptr) != 0;
}

}  // namespace zym
