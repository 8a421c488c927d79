/*
 * Drives the game through SDL. The game's thread spends its time in sleep_until, wait_for_key or
 * wait_for_tick, which call pump; pump passes events to handle, and key presses go on through
 * deliver to the connected sink. The synth runs on a second thread, either SDL's audio callback or
 * timer_loop, and reports its ticks through rendered_ticks, whose counter wait_for_tick watches.
 * Drawing goes through show, which keeps the last picture generation shown so that an unchanged
 * picture costs nothing.
 */
#include "platform/sdl/sdl_platform.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "services/errors.hpp"
#include "services/keyboard.hpp"
#include "services/raster.hpp"

namespace zym {

namespace {

constexpr Nanos kMillisecond = 1'000'000;

[[noreturn]] void sdl_failure(const char* what) { throw std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

}  // namespace

KeyPress SdlPlatform::translate(SDL_Scancode scancode) {
    // SDL numbers F1 to F10 in sequence, as the PC codes do: F1 gives 0x3B and F10 gives 0x3B + 9
    // = 0x44.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return {static_cast<std::uint8_t>(0x3B + (scancode - SDL_SCANCODE_F1)), 0};
    switch (scancode) {
        case SDL_SCANCODE_UP: case SDL_SCANCODE_KP_8: return {0x48, 0};
        case SDL_SCANCODE_LEFT: case SDL_SCANCODE_KP_4: return {0x4B, 0};
        case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_KP_6: return {0x4D, 0};
        case SDL_SCANCODE_DOWN: case SDL_SCANCODE_KP_2: return {0x50, 0};
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return {0x1C, kEnterByte};
        case SDL_SCANCODE_BACKSPACE: return {0x0E, kBackspaceByte};
        case SDL_SCANCODE_ESCAPE: return {0x01, kEscapeByte};
        default: return {};  // printable keys arrive as text input
    }
}

SdlPlatform::SdlPlatform(const Options& options) {
    // A windowed game has no reason to turn the desktop's compositor off.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Nearest-pixel scaling keeps pixel edges hard. SDL reads the hint when a texture is created,
    // so it is set before that.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) sdl_failure("cannot start the display");

    // The largest whole scale that fits in nine tenths of the usable desktop, but at least 1. For
    // a 640 x 480 picture on 1920 x 1040, the width allows 1728 / 640 = 2 and the height 936 / 480
    // = 1, so the scale is 1.
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        scale = std::max(1, std::min(usable.w * 9 / 10 / kScreenWidth, usable.h * 9 / 10 / kScreenHeight));
    SDL_DisplayMode mode;
    // SDL reports a rate of 0 when it does not know it; the 60 Hz default then stays, and the
    // division by zero is avoided.
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        refresh_interval_ = 1'000'000'000 / mode.refresh_rate;

    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!window_) sdl_failure("cannot open the window");
    // No vsync: presenting must never hold the game, whose time comes from its own clock.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) sdl_failure("cannot draw in the window");
    // One 32-bit ARGB word a pixel, the layout that show packs its colours into.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                 kScreenHeight);
    if (!texture_) sdl_failure("cannot make the picture texture");
    // Registered before the second thread starts, because rendered_ticks reads it there.
    wake_event_ = SDL_RegisterEvents(1);
    SDL_StartTextInput();

    // Sound is optional: if the subsystem or the device fails to open, audio_ stays 0 and the
    // timer thread runs the ticker instead.
    if (options.sound && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = Synth::kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        // 512 samples are about 10.7 ms, so one callback runs about six ticks in a burst (a tick
        // is about 82.4 samples).
        want.samples = 512;
        want.callback = &SdlPlatform::audio_callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    // A device opens paused; unpausing it starts the callbacks.
    if (audio_ != 0)
        SDL_PauseAudioDevice(audio_, 0);
    else
        timer_ = std::thread([this] { timer_loop(); });
    last_present_ = now();
}

// The thread using synth_ and the event queue is stopped first, then the SDL objects go in the
// reverse order of their creation.
SdlPlatform::~SdlPlatform() {
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    if (timer_.joinable()) {
        stop_timer_ = true;
        timer_.join();
    }
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlPlatform::connect(KeySink* keys, TickSink* ticks, const Raster* picture) {
    // The ticker runs on another thread: change its sink only while it is not in a tick.
    if (audio_ != 0) SDL_LockAudioDevice(audio_);
    {
        std::lock_guard lock(timer_mutex_);
        Platform::connect(keys, ticks, picture);
    }
    if (audio_ != 0) SDL_UnlockAudioDevice(audio_);
    // Forces a redraw even if the new picture's generation equals the last one shown.
    window_changed_ = true;
}

// The steady clock never jumps back, but its zero point is arbitrary: only differences between two
// readings mean anything.
Nanos SdlPlatform::now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SdlPlatform::rendered_ticks(int ticks) {
    if (ticks == 0) return;
    ticks_run_.fetch_add(static_cast<std::uint64_t>(ticks), std::memory_order_release);
    // The event only cuts the wait short; the counter is what shows that a tick ran. Pushing only
    // for a waiter keeps some 580 events a second out of the queue.
    if (waiting_for_tick_.load(std::memory_order_acquire)) {
        SDL_Event wake{};
        wake.type = wake_event_;
        SDL_PushEvent(&wake);
    }
}

void SdlPlatform::audio_callback(void* self, Uint8* stream, int bytes) {
    auto* platform = static_cast<SdlPlatform*>(self);
    const int ticks = platform->synth_.render(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
    platform->rendered_ticks(ticks);
}

void SdlPlatform::timer_loop() {
    // Without a sound device the ticker keeps its pace from the clock, silently.
    const Nanos start = now();
    std::int64_t rendered = 0;
    while (!stop_timer_.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const Nanos elapsed = now() - start;
        // Counted from the start, not from the last pass, so late sleeps and rounding do not add
        // up: 2 ms gives 2000 * 48000 / 1000000 = 96 samples. Dividing by 1000 first keeps the
        // product far from overflow.
        const std::int64_t due = elapsed / 1000 * Synth::kSampleRate / 1'000'000;
        // Released at the end of each pass, before the next sleep, which lets connect in between
        // ticks.
        std::lock_guard lock(timer_mutex_);
        rendered_ticks(synth_.render(nullptr, static_cast<int>(due - rendered)));
        rendered = due;
    }
}

// With no sink the key is dropped and the wait goes on. The flag is only ever set here, so one key
// among several events is enough to end the wait.
void SdlPlatform::deliver(KeyPress key, bool& delivered) {
    if (!keys_) return;
    keys_->key_down(key);
    delivered = true;
}

void SdlPlatform::toggle_full_screen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    window_changed_ = true;
}

void SdlPlatform::handle(const SDL_Event& event, bool& delivered) {
    switch (event.type) {
        // The exception leaves through pump and whichever wait the game is in.
        case SDL_QUIT: throw ProgramExit{0};
        case SDL_WINDOWEVENT: window_changed_ = true; break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            // Alt+Enter is kept from the game. Key repeats are ignored, or holding it would flip
            // the window back and forth.
            if ((key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER) &&
                (key.mod & KMOD_ALT)) {
                if (!event.key.repeat) toggle_full_screen();
                break;
            }
            const KeyPress press = translate(key.scancode);
            // Cleared at each key-down: an arrow outside the keypad sets the flag but types no
            // text, and would otherwise swallow the next letter.
            suppress_text_ = false;
            if (press.code == 0 && press.ch == 0) break;
            // A keypad arrow that a trap takes must not also type its digit.
            suppress_text_ = press.ch == 0;
            deliver(press, delivered);
            break;
        }
        case SDL_TEXTINPUT:
            if (std::exchange(suppress_text_, false)) break;
            // The text is UTF-8; bytes of characters beyond ASCII fall outside this range and are
            // dropped.
            for (const char* c = event.text.text; *c; ++c)
                if (*c >= ' ' && *c <= '~') deliver({0, *c}, delivered);
            break;
        default: break;
    }
}

bool SdlPlatform::pump(int timeout_ms) {
    bool delivered = false;
    SDL_Event event;
    const int got = timeout_ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout_ms);
    if (got) {
        handle(event, delivered);
        while (SDL_PollEvent(&event)) handle(event, delivered);
    }
    return delivered;
}

void SdlPlatform::show() {
    // Stamped even when nothing needs drawing, so present counts its interval from the last look
    // at the picture.
    last_present_ = now();
    if (!picture_) return;
    const bool changed = picture_->generation() != shown_generation_;
    if (!changed && !window_changed_) return;
    if (changed) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            std::uint32_t argb[16];
            for (int i = 0; i < 16; ++i)
                argb[i] = 0xFF000000u | (kPalette[i].r << 16) | (kPalette[i].g << 8) | kPalette[i].b;
            const std::uint8_t* source = picture_->pixels().data();
            for (int y = 0; y < kScreenHeight; ++y) {
                // The pitch is in bytes and may be wider than the picture, so each row is located
                // by bytes before the cast.
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
                for (int x = 0; x < kScreenWidth; ++x) row[x] = argb[source[y * kScreenWidth + x]];
            }
            SDL_UnlockTexture(texture_);
        }
        // Recorded even when the lock failed, so that picture_changed does not keep asking for the
        // same picture.
        shown_generation_ = picture_->generation();
    }
    // The biggest whole scale that fits, aspect kept, black around; a window smaller
    // than the picture shrinks it to fit.
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SDL_Rect target{0, 0, kScreenWidth, kScreenHeight};
    // With a 640 x 480 picture, a 1300 x 1000 window gets scale 2: 1280 x 960, with borders of 10
    // and 20 pixels.
    const int scale = std::min(width / kScreenWidth, height / kScreenHeight);
    if (scale >= 1) {
        target.w = kScreenWidth * scale;
        target.h = kScreenHeight * scale;
    } else if (width * kScreenHeight < height * kScreenWidth) {
        // A 500 x 480 window is too narrow: the picture becomes 500 x 375.
        target.w = width;
        target.h = width * kScreenHeight / kScreenWidth;
    } else {
        target.h = height;
        target.w = height * kScreenWidth / kScreenHeight;
    }
    target.x = (width - target.w) / 2;
    target.y = (height - target.h) / 2;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    window_changed_ = false;
}

bool SdlPlatform::picture_changed() const {
    // The null test matters to sleep_until: show returns without clearing window_changed_ when
    // there is no picture, and the loop would spin.
    return picture_ && (picture_->generation() != shown_generation_ || window_changed_);
}

void SdlPlatform::present() {
    // At most one picture a display refresh: more would never be seen. A wait too short
    // to reach the next refresh shows its picture at once (see sleep_until).
    if (now() - last_present_ >= refresh_interval_) show();
}

// Returns at the deadline, or earlier once a key has been delivered. A deadline already past
// returns without handling events.
void SdlPlatform::sleep_until(Nanos deadline) {
    for (;;) {
        const Nanos t = now();
        if (t >= deadline) return;
        const Nanos next_present = last_present_ + refresh_interval_;
        // With a refresh due at 16 ms and the time at 5 ms, a deadline of 10 ms shows the picture
        // now, while one of 30 ms waits for the refresh.
        if (picture_changed() && (t >= next_present || deadline < next_present)) {
            show();
            continue;
        }
        // Nothing new to show: no reason to wake before the deadline or a key.
        const Nanos wake = picture_changed() ? std::min(deadline, next_present) : deadline;
        if (wake - t >= 2 * kMillisecond) {
            if (pump(static_cast<int>((wake - t) / kMillisecond))) return;
        } else {
            // SDL waits in whole milliseconds; the last stretch is slept exactly.
            if (pump(0)) return;
            std::this_thread::sleep_for(std::chrono::nanoseconds(wake - t));
        }
    }
}

void SdlPlatform::wait_for_key() {
    // Brings up a picture that present held back, since the wait may be long.
    show();
    while (!pump(-1))
        if (window_changed_) show();
}

void SdlPlatform::wait_for_tick() {
    // No presenting here: the march has just erased the formation.
    const std::uint64_t seen = ticks_run_.load(std::memory_order_acquire);
    // Set after the count is read, so a tick in between still ends the loop. A missed wake event
    // costs at most the 20 ms timeout; a key also ends the wait.
    waiting_for_tick_.store(true, std::memory_order_release);
    while (ticks_run_.load(std::memory_order_acquire) == seen)
        if (pump(20)) break;
    waiting_for_tick_.store(false, std::memory_order_release);
}

}  // namespace zym
