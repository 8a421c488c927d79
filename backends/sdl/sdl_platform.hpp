#pragma once
// The real machine: the timeline paced by the real clock in an SDL2 window. The changed
// rows of the raster go straight into the window surface, whole-number scaled; the
// square wave is rendered in the audio callback from the stamped tone changes; the
// keyboard and gamepads become key-down codes and buffered bytes.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backends/sdl/bindings.hpp"
#include "backends/sdl/desktop.hpp"
#include "backends/sdl/gamepads.hpp"
#include "timeline/paced_platform.hpp"
#include "timeline/picture.hpp"

namespace zym {

class SdlPlatform : public PacedPlatform {
public:
    // Plain values: the program makes them from the player's settings, which hold their
    // defaults. Left as they are, a silent window at the largest scale that fits.
    struct Options {
        std::string title = "The Zymborks";
        int scale = 0;            // 0: the largest whole scale whose window fits the desktop
        bool fullscreen = false;
        bool sound = false;       // false: no sound device is opened
        int volume = 0;           // percent of the simulator's level
        int audio_burst = 0;      // samples asked of the sound device at a time
        Bindings bindings = Bindings();
        std::ostream* record = nullptr;  // receives the keys handed over, as a runner script
        // The desktop's id for the program (its menu entry's name): the window's X class
        // and Wayland app id, by which docks match the window to its entry. Empty: SDL's
        // own, the program's file name.
        std::string app_id = "";
        // Losing the focus pauses the game as F1 does, wherever an F1 would pause it.
        bool pause_on_focus_loss = true;
    };

    explicit SdlPlatform(const Options& options);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    void connect(KeySink* keys, TickSink* ticks, Raster* picture) override;

    SDL_Window* window() const { return window_; }
    void present() override;

    // The steady clock the window is paced by.
    static Nanos steady_now();

protected:
    Nanos real_now() override { return steady_now(); }
    void wait_events(Nanos deadline, Wait kind) override;
    bool take_input() override;
    bool picture_changed() override;
    void show() override;
    void set_sound_quiet(bool quiet) override;

private:
    // The window at the scale asked for, or the largest that fits the screen, in its middle.
    void open_window(const Options& options);
    // The frame the window manager has put around the window: none without one.
    desktop::Frame window_frame();
    void handle(const SDL_Event& event, Nanos when);
    void trace(char what);
    void set_full_screen(bool full);
    void open_sound();
    void close_sound();
    static void audio_callback(void* self, Uint8* stream, int bytes);
    // The quiet device's close, on a thread of SDL's (Windows' own threads, as the game
    // links no thread library of its own), and the wait for it to end.
    static int close_quiet_device(void* self);
    void wait_for_close();
    // The X server connection the window is on, where it is on one: display_fd_, display_.
    void find_display_connection();
    // Sleeps for `sleep` or until the display connection has something, and says whether
    // it has (events already read by Xlib included); nothing, having not slept, where the
    // window is on no such connection.
    std::optional<bool> sleep_on_display(Nanos sleep);
    void pump_events();
    // Sleeps until `deadline` or until input comes, and takes it in; whether any came.
    bool take_events(Nanos deadline);
    // Whether a window manager (or a Wayland compositor) looks after the window.
    bool managed() const;

    SDL_Window* window_ = nullptr;
    int display_fd_ = -1;  // the X server's connection, when the window is on one
    void* display_ = nullptr;  // its Xlib display
    Nanos last_pump_ = 0;  // when SDL last looked at its event sources
    SDL_Surface* surface_ = nullptr;  // the one the whole picture was last drawn into
    Placement placement_;
    std::vector<SDL_Rect> bands_;  // the window's rows to update, kept to spare allocations
    bool full_screen_ = false;
    SDL_Rect windowed_{};  // where the window was before full screen, when it is moved by hand
    std::array<std::uint32_t, 16> colours_{};
    bool window_changed_ = true;
    SdlKeyMap keys_;
    bool pause_on_focus_loss_;
    bool suppress_text_ = false;  // drops the text of a key that a trap consumed, or of a desktop repeat
    std::unique_ptr<Gamepads> pads_;

    bool sound_wanted_;
    int volume_;
    int burst_wanted_;
    bool told_no_sound_ = false;
    SDL_AudioDeviceID audio_ = 0;
    int burst_ = 0;  // samples a callback asks for
    SDL_Thread* closing_ = nullptr;  // closes the device gone quiet
    SDL_AudioDeviceID closing_device_ = 0;  // what it closes
    bool closing_alsa_ = false;  // and whether SDL's audio goes with it

    // With ZYM_TRACE=FILE set, for the benchmarks: the real times of key-downs ("k"),
    // busy-wait starts ("w", with the logical time) and pictures shown ("p") go to FILE,
    // and the samples the device played to FILE.pcm.
    std::unique_ptr<std::ofstream> trace_;
    std::FILE* trace_sound_ = nullptr;
};

}  // namespace zym
