#pragma once
// The game in a browser tab, run in the page's worker: the timeline paced by the
// browser's clock. Every wait that is slept yields to the browser (Asyncify) until its
// absolute deadline, or until the browser's frame in which that falls, so the worker
// costs nothing while nothing moves. The changed rows of the raster go into the page's
// canvas; keys come from the page by their place on the keyboard and pad buttons by
// their standard index, and become the game's keys through the player's bindings, the
// one key map the window uses too; the square wave is rendered ahead for the page's Web
// Audio from the stamped tone changes.
#include <array>
#include <cstdint>
#include <vector>

#include "timeline/bindings.hpp"
#include "timeline/paced_platform.hpp"

namespace zym {

class WebPlatform : public PacedPlatform {
public:
    // What the player's settings make of the page. Starting tells the page whether to
    // make its audio and which key places the bindings take, which it keeps from the
    // browser.
    struct Options {
        bool sound = true;
        int volume = 100;  // percent
        Bindings bindings;
    };

    explicit WebPlatform(const Options& options);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // The next `count` samples for the page's audio, or null when there is no sound.
    const std::int16_t* render_sound(int count);

protected:
    Nanos real_now() override;
    void wait_events(Nanos deadline, Wait kind) override;
    bool take_input() override { return pump(); }
    Nanos next_refresh(Nanos real) override;
    bool picture_changed() override;
    void show() override;
    void set_sound_quiet(bool quiet) override;

private:
    // Takes every event the page has queued; false when there was none.
    bool pump();
    // Starts the sound, or ties it to the timeline again, once the page's audio runs.
    void follow_sound();

    const KeyMap keys_;
    const int volume_;
    std::array<std::uint32_t, 16> colours_{};
    std::vector<std::uint32_t> pixels_;
    std::vector<std::int16_t> samples_;
    bool sound_running_ = false;
};

}  // namespace zym
