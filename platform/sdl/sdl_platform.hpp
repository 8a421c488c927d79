#pragma once
// The real machine: an SDL2 window showing the raster, the square wave and the ticker
// computed in the audio callback (or, with no sound device, by a silent timer thread),
// and the keyboard turned into key-down codes and buffered bytes.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/synth.hpp"
#include "services/platform.hpp"

namespace zym {

class SdlPlatform : public Platform {
public:
    struct Options {
        std::string title = "The Zymborks";
        bool sound = true;  // false: the ticker runs from the silent timer thread
    };

    explicit SdlPlatform(const Options& options);
    SdlPlatform() : SdlPlatform(Options{}) {}
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    void connect(KeySink* keys, TickSink* ticks, const Raster* picture) override;

    Nanos now() override;
    void sleep_until(Nanos deadline) override;
    void wait_for_key() override;
    void wait_for_tick() override;
    void present() override;
    void start_ticker() override { synth_.start_ticker(); }
    void stop_ticker() override { synth_.stop_ticker(); }
    void set_tone(unsigned hz) override { synth_.set_tone(hz); }

    SDL_Window* window() const { return window_; }

    // The PC key-down code and buffer byte of an SDL key, by its place on the keyboard:
    // both the arrow block and the keypad arrows act as the trapped arrows.
    static KeyPress translate(SDL_Scancode scancode);

private:
    // Waits up to `timeout_ms` (-1: no limit) for events and handles all that came;
    // true when a key-down was delivered.
    bool pump(int timeout_ms);
    void handle(const SDL_Event& event, bool& delivered);
    void deliver(KeyPress key, bool& delivered);
    // Shows the picture when it has changed since it was last shown.
    void show();
    bool picture_changed() const;
    void toggle_full_screen();
    void rendered_ticks(int ticks);
    void timer_loop();
    static void audio_callback(void* self, Uint8* stream, int bytes);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    Uint32 wake_event_ = 0;

    Synth synth_{ticks_};
    std::mutex timer_mutex_;  // held by the timer thread while it runs ticks
    std::thread timer_;
    std::atomic<bool> stop_timer_{false};
    std::atomic<std::uint64_t> ticks_run_{0};
    std::atomic<bool> waiting_for_tick_{false};

    std::uint64_t shown_generation_ = ~std::uint64_t{0};
    bool window_changed_ = true;
    bool suppress_text_ = false;  // drops the text of a key that a trap consumed
    Nanos last_present_ = 0;
    Nanos refresh_interval_ = 1'000'000'000 / 60;
};

}  // namespace zym
