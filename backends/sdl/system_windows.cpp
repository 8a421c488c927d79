// What the window does its own way on Windows: SDL's one video driver, no server to
// try apart nor signals to catch, no ALSA to quiet, the system timer asked for its
// finest period, and a console found for the messages of a program that opens none of
// its own.
#include <windows.h>
#include <timeapi.h>

#include <cstdio>

#include "backends/sdl/desktop.hpp"
#include "backends/sdl/sdl_platform.hpp"

namespace zym {

namespace desktop {

namespace {

UINT finest_timer_period() {
    TIMECAPS caps;
    return timeGetDevCaps(&caps, sizeof caps) == MMSYSERR_NOERROR ? caps.wPeriodMin : 1;
}

// Started without standard handles (from the Start menu, or from a console without
// redirection), the program writes its messages to the console it was started from,
// if any; handles it was given (a pipe, a file) are kept.
struct ParentConsole {
    ParentConsole() {
        const bool out = GetStdHandle(STD_OUTPUT_HANDLE) == nullptr;
        const bool err = GetStdHandle(STD_ERROR_HANDLE) == nullptr;
        if ((!out && !err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
        if (out) std::freopen("CONOUT$", "w", stdout);
        if (err) std::freopen("CONOUT$", "w", stderr);
    }
} parent_console;

}  // namespace

bool choose_video_driver() { return true; }

// The system's own display and sound never hold a program that way, and Windows ends a
// window program by its own messages, which SDL makes a quit.
Answer try_apart(bool (*)(const std::string&), const std::string&) { return Answer::works; }
void catch_end_signals() {}
bool end_asked() { return false; }
int end_signal_fd() { return -1; }

void quiet_sound_library() {}

// Windows rounds its sleeps up to the timer's period, 15.6 ms unless asked: a wait
// would miss most of its deadlines.
FineTimer::FineTimer() { timeBeginPeriod(finest_timer_period()); }
FineTimer::~FineTimer() { timeEndPeriod(finest_timer_period()); }

}  // namespace desktop

// SDL's own wait is the only one: the window is on no connection to sleep on.
void SdlPlatform::find_display_connection() {}

std::optional<bool> SdlPlatform::sleep_on_display(Nanos) { return std::nullopt; }

// Windows always looks after its windows.
bool SdlPlatform::managed() const { return true; }

}  // namespace zym
