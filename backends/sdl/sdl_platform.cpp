#include "backends/sdl/sdl_platform.hpp"

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "backends/sdl/desktop.hpp"
#include "services/errors.hpp"
#include "services/key_codes.hpp"
#include "services/raster.hpp"

namespace zym {

namespace {

constexpr Nanos kMillisecond = 1'000'000;
constexpr Nanos kFrameWait = 250 * kMillisecond;  // the longest a window manager is given to tell the frame
constexpr Nanos kEndLook = 250 * kMillisecond;  // the longest SDL's own wait goes without a look for an end signal

bool audio_driver_is(const char* name) {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && SDL_strcmp(driver, name) == 0;
}

[[noreturn]] void sdl_failure(const char* what) { throw std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

}  // namespace

Nanos SdlPlatform::steady_now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SdlPlatform::SdlPlatform(const Options& options)
    : keys_(options.bindings),
      pause_on_focus_loss_(options.pause_on_focus_loss),
      sound_wanted_(options.sound),
      volume_(options.volume),
      burst_wanted_(options.audio_burst) {
    // A windowed game has no reason to turn the desktop's compositor off, and the picture
    // goes to the window surface: no GL context, which would cost far more than it gives.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL 2 takes the window's class and app id from the environment only; a player's
    // own values stay.
    if (!options.app_id.empty()) {
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.app_id.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.app_id.c_str(), 0);
    }
    // Before any connection, so that ending the program while one is tried still ends
    // the recording; tried apart before SDL starts a thread in this process.
    record_to(options.record);
    desktop::connect_display();
    if (sound_wanted_) sound_wanted_ = desktop::sound_server_answers();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) sdl_failure("cannot start the display");
    pads_ = std::make_unique<Gamepads>(keys_);

    SDL_DisplayMode mode;
    Nanos refresh = kSecond / 60;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) refresh = kSecond / mode.refresh_rate;
    set_refresh_interval(refresh);
    // A wait that ends before the next refresh is not slept: its wake-up would show
    // nothing the display could.
    set_run_ahead();

    open_window(options);
    if (options.fullscreen) set_full_screen(true);
    SDL_StartTextInput();
    if (const char* path = std::getenv("ZYM_TRACE")) {
        trace_ = std::make_unique<std::ofstream>(path);
        trace_sound_ = std::fopen((std::string(path) + ".pcm").c_str(), "wb");
    }
    // An open device wakes the machine, and a sound server with it, every buffer even in
    // silence: it closes a second into any silence in which the ticker stands (the
    // title's, a pause's), and opens again when the ticker starts, well within the lead.
    set_quiet_after(kSecond);
    open_sound();
}

void SdlPlatform::open_window(const Options& options) {
    // The largest whole scale whose window fits the usable desktop (less its panels) with
    // its frame: the default, and the most a scale asked for gets. The frame is known only
    // once the window manager has framed the window: it opens at the scale a guessed
    // frame gives, and is fitted again to the frame it has.
    SDL_Rect usable;
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    const auto chosen = [&](const desktop::Frame& frame) {
        if (!known) return options.scale > 0 ? options.scale : 1;
        const int fits = desktop::fitting_scale(usable, frame, kScreenWidth, kScreenHeight);
        return options.scale > 0 ? std::min(options.scale, fits) : fits;
    };
    const int opened = chosen(desktop::kFrameGuess);
    const SDL_Point guessed =
        known ? desktop::centred(usable, desktop::kFrameGuess, kScreenWidth * opened, kScreenHeight * opened)
              : SDL_Point{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED)};
    window_ = SDL_CreateWindow(options.title.c_str(), guessed.x, guessed.y, kScreenWidth * opened,
                               kScreenHeight * opened, SDL_WINDOW_RESIZABLE);
    if (!window_) sdl_failure("cannot open the window");
    SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
    find_display_connection();
    if (!known) return;

    const desktop::Frame frame = window_frame();
    const int scale = chosen(frame);
    if (options.scale > scale)
        std::cerr << "zymborks: a window at scale " << options.scale << " does not fit the desktop (" << usable.w
                  << " x " << usable.h << "): scale " << scale << " instead\n";
    if (scale != opened) SDL_SetWindowSize(window_, kScreenWidth * scale, kScreenHeight * scale);
    const SDL_Point place = desktop::centred(usable, frame, kScreenWidth * scale, kScreenHeight * scale);
    SDL_SetWindowPosition(window_, place.x, place.y);
}

desktop::Frame SdlPlatform::window_frame() {
    if (!managed()) return {};
    // The window manager tells it a moment after the window shows, or never: a driver
    // that cannot tell, or a manager that has not told soon enough, leaves the guess.
    desktop::Frame frame;
    for (const Nanos end = steady_now() + kFrameWait;; SDL_Delay(5)) {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) break;
        if ((frame.top | frame.left | frame.bottom | frame.right) != 0) return frame;
        if (steady_now() >= end) break;
    }
    return desktop::kFrameGuess;
}

SdlPlatform::~SdlPlatform() {
    close_sound();
    pads_.reset();
    if (trace_sound_) std::fclose(trace_sound_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlPlatform::connect(KeySink* keys, TickSink* ticks, Raster* picture) {
    Platform::connect(keys, ticks, picture);
    window_changed_ = true;
}

// --- sound ---

void SdlPlatform::open_sound() {
    if (!sound_wanted_ || audio_ != 0) return;
    // One device at a time renders the stream: the last one has closed first.
    wait_for_close();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        sound_wanted_ = false;
    } else {
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        // SDL's dummy driver sleeps whole milliseconds between callbacks: a burst of whole
        // milliseconds keeps it in time.
        const bool dummy = audio_driver_is("dummy");
        const int whole_ms = kSampleRate / 1000;
        want.samples =
            static_cast<Uint16>(dummy ? std::max(whole_ms, burst_wanted_ / whole_ms * whole_ms) : burst_wanted_);
        want.callback = &SdlPlatform::audio_callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // The stream is rendered at 48 kHz mono, sample for sample; a real device may
        // choose its own burst (SDL 2.26's dummy driver crashes on closing when allowed to).
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, dummy ? 0 : SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (audio_ != 0) burst_ = have.samples;
    }
    if (audio_ == 0) {
        sound_wanted_ = false;
        if (!std::exchange(told_no_sound_, true)) std::cerr << "no sound device: playing silently\n";
        return;
    }
    sound_started(&SdlPlatform::steady_now, burst_, volume_);
    SDL_PauseAudioDevice(audio_, 0);
}

void SdlPlatform::close_sound() {
    wait_for_close();
    if (audio_ == 0) return;
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
}

int SdlPlatform::close_quiet_device(void* self) {
    auto* platform = static_cast<SdlPlatform*>(self);
    SDL_CloseAudioDevice(platform->closing_device_);
    if (platform->closing_alsa_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}

void SdlPlatform::wait_for_close() {
    if (closing_) SDL_WaitThread(std::exchange(closing_, nullptr), nullptr);
}

void SdlPlatform::audio_callback(void* self, Uint8* stream, int bytes) {
    auto* platform = static_cast<SdlPlatform*>(self);
    platform->stream_->render(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
    if (platform->trace_sound_) std::fwrite(stream, 1, static_cast<std::size_t>(bytes), platform->trace_sound_);
}

void SdlPlatform::set_sound_quiet(bool quiet) {
    if (quiet) {
        if (audio_ == 0) return;
        // SDL's ALSA driver looks for new devices ten times a second for as long as its
        // audio runs at all, device or none: it goes while the device is quiet.
        const bool alsa = audio_driver_is("alsa");
        // A close waits for the device's thread to end its burst, and for PulseAudio's
        // first stream as long as two seconds: the wait is a thread's of its own, and the
        // game never stands for it.
        closing_device_ = std::exchange(audio_, 0);
        closing_alsa_ = alsa;
        closing_ = SDL_CreateThread(close_quiet_device, "zymborks-close", this);
        if (!closing_) close_quiet_device(this);  // no thread to be had: the game waits once
    } else if (sound_wanted_) {
        open_sound();
    }
}

// --- keys ---

void SdlPlatform::trace(char what) {
    if (!trace_) return;
    *trace_ << what << ' ' << real_now();
    if (what == 'w') *trace_ << ' ' << now();
    *trace_ << '\n';
}

void SdlPlatform::present() { trace('w'); }

void SdlPlatform::set_full_screen(bool full) {
    if (managed()) {
        // In the desktop's own mode: the window manager makes the window cover the screen
        // and gives it back as it was.
        SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else if (full) {
        // With no window manager SDL would only think the window covered the screen: it is
        // moved and sized to cover it here, and put back as it was.
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) return;
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
    } else {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    full_screen_ = full;
    SDL_ShowCursor(full ? SDL_DISABLE : SDL_ENABLE);
    window_changed_ = true;
}

void SdlPlatform::handle(const SDL_Event& event, Nanos when) {
    switch (event.type) {
        case SDL_QUIT: throw ProgramExit{0};
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SHOWN: case SDL_WINDOWEVENT_EXPOSED: case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED: window_changed_ = true; break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Keys let go elsewhere never come back up here.
                    released_all(when);
                    // Away from the window the game would play on unseen: an F1 then, as
                    // the player would have pressed it, recorded and replayed as one.
                    if (pause_on_focus_loss_ && Platform::keys_ && Platform::keys_->would_start(key::kF1))
                        arrived({key::kF1, 0}, when, -1);
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            // The desktop's repeats, and the text they type, are not the game's: it makes
            // its own, the same on every machine.
            suppress_text_ = event.key.repeat != 0;
            if (event.key.repeat) break;
            if ((key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER) &&
                (key.mod & KMOD_ALT)) {
                set_full_screen(!full_screen_);
                break;
            }
            // The desktop's own way to quit a program, as closing the window does; by the
            // layout's letter, as desktop shortcuts go.
            if (key.sym == SDLK_q && (key.mod & KMOD_CTRL)) throw ProgramExit{0};
            const KeyPress press = keys_[key.scancode];
            if (press.code == 0 && press.ch == 0) break;
            // A bound key, or a keypad arrow, must not also type its character.
            suppress_text_ = press.ch == 0;
            trace('k');
            arrived(press, when, key.scancode);
            break;
        }
        case SDL_KEYUP: released(event.key.keysym.scancode, when); break;
        case SDL_TEXTINPUT:
            if (std::exchange(suppress_text_, false)) break;
            for (const char* c = event.text.text; *c; ++c)
                if (*c >= ' ' && *c <= '~') arrived({0, *c}, when, -1);
            break;
        default:
            for (const Gamepads::Change& change : pads_->handle(event)) {
                if (change.down) arrived(change.key, when, change.source);
                else released(change.source, when);
            }
            break;
    }
}

void SdlPlatform::pump_events() {
    last_pump_ = real_now();
    SDL_PumpEvents();
}

void SdlPlatform::wait_events(Nanos deadline, Wait) { take_events(deadline); }

bool SdlPlatform::take_input() { return take_events(real_now()); }

bool SdlPlatform::take_events(Nanos deadline) {
    const Nanos now = real_now();
    const Nanos left = deadline == kForever ? kForever : std::max<Nanos>(deadline - now, 0);
    // Only the display can bring anything but a gamepad plugged in, which SDL looks for
    // when events are pumped. A pump costs several calls into the display's connection:
    // with no pad, the game sleeps on the connection to the nanosecond and pumps when it
    // has something, and once a second for the pads (and the screen saver SDL holds off).
    const Nanos look = last_pump_ + kSecond;
    std::optional<bool> ready;
    if (SDL_NumJoysticks() == 0 && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
        ready = sleep_on_display(now < look ? std::min(left, look - now) : 0);
    // An end signal ends the game as a quit does, from the wait it woke.
    if (desktop::end_asked()) throw ProgramExit{0};
    if (ready) {
        if (!*ready && real_now() < look) return false;
        pump_events();
    } else {
        pump_events();
        if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && left > 0) {
            // SDL waits in whole milliseconds: rounded up, every deadline being absolute.
            // Its wait sees no end signal: at most a few of them a second, to look.
            const Nanos ms = (std::min(left, kEndLook) + kMillisecond - 1) / kMillisecond;
            if (SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 0) return false;
        }
    }
    const Nanos when = real_now();
    bool any = false;
    SDL_Event event;
    for (; SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; any = true) handle(event, when);
    return any;
}

// --- picture ---

bool SdlPlatform::picture_changed() { return window_changed_ || (picture_ && picture_->rows_changed()); }

void SdlPlatform::show() {
    if (!picture_) return;
    trace('p');
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        // Some video drivers have no surface of their own: SDL then makes one through a
        // renderer, which needs the acceleration it was told to leave alone.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
        surface = SDL_GetWindowSurface(window_);
        if (!surface) sdl_failure("cannot draw in the window");
    }
    if (surface->format->BytesPerPixel != 4) throw std::runtime_error("the window's pixels are not 32-bit");
    const ChangedRows changed = picture_->take_changed_rows();
    std::vector<RowSpan> spans = changed.spans();
    ColumnSpan columns = changed.columns();
    const bool whole = window_changed_ || surface != surface_;
    if (whole) {
        // A new size or a new surface: black around the picture, and all of it drawn.
        surface_ = surface;
        placement_ = place_picture(surface->w, surface->h);
        for (int i = 0; i < 16; ++i) colours_[i] = SDL_MapRGB(surface->format, kPalette[i].r, kPalette[i].g, kPalette[i].b);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        spans = {{0, kScreenHeight}};
        columns = {0, kScreenWidth};
        window_changed_ = false;
    }
    if (spans.empty()) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (const RowSpan rows : spans)
        convert_rows(*picture_, rows, columns, colours_, placement_, surface->pixels, surface->pitch, surface->w,
                     surface->h);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
        SDL_UpdateWindowSurface(window_);
        return;
    }
    // Each span its own band across the changed columns, so the server copies only what
    // changed.
    bands_.clear();
    const ColumnSpan across = placement_.columns(columns, surface->w);
    for (const RowSpan rows : spans) {
        const RowSpan lines = placement_.rows(rows, surface->h);
        if (!lines.empty() && !across.empty())
            bands_.push_back({across.first, lines.first, across.end - across.first, lines.end - lines.first});
    }
    if (!bands_.empty()) SDL_UpdateWindowSurfaceRects(window_, bands_.data(), static_cast<int>(bands_.size()));
}

}  // namespace zym
