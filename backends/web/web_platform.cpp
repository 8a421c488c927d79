#include "backends/web/web_platform.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "backends/web/web_protocol.hpp"
#include "services/raster.hpp"
#include "timeline/key_places.hpp"
#include "timeline/picture.hpp"

// The game's side of the page, in library.js.
extern "C" {
void zym_wait(double ms);
int zym_next_event();
void zym_show_rows(const void* pixels, int first, int end, int left, int right);
double zym_rate();
double zym_now();
double zym_next_frame(double after);
void zym_started(int sound, const std::uint8_t* places, int count);
int zym_sound_running();
void zym_sound_quiet(int quiet);
}

namespace zym {

namespace {

constexpr double kNanosPerMs = 1e6;

WebPlatform* the_platform = nullptr;  // what the page's audio renders from

bool gives_a_key(KeyPress press) { return press.code != 0 || press.ch != 0; }

// The timeline runs `rate` times as fast as the page's clock (?rate=N, for tests).
double rate() {
    static const double value = zym_rate();
    return value;
}

// The page's clock stops while the page is hidden, so the timeline holds there without a
// stall or a catching up, and the game sees nothing of it.
Nanos page_now() { return static_cast<Nanos>(zym_now() * kNanosPerMs * rate()); }

}  // namespace

WebPlatform::WebPlatform(const Options& options)
    : keys_(options.bindings), volume_(options.volume), pixels_(kScreenWidth * kScreenHeight) {
    // Every sleep is a yield to the browser, which paints once a frame: waits that end
    // before the next frame are run through, so the page yields about once a frame.
    set_run_ahead();
    // The page's audio wakes the browser's audio threads every burst even in silence, and
    // a browser runs it again well within the stream's lead: it stops a second after the
    // last note, as it does in a hold.
    set_quiet_after(1'000'000'000);
    // Canvas pixels are R, G, B, A in memory order.
    for (int i = 0; i < 16; ++i)
        colours_[i] = 0xFF000000u | (kPalette[i].b << 16) | (kPalette[i].g << 8) | kPalette[i].r;
    the_platform = this;
    // The keys that give the game a key are the game's, not the browser's: F5 does not
    // reload the page, an arrow does not scroll it.
    std::vector<std::uint8_t> taken;
    for (int place = 0; place < static_cast<int>(key_places().size()); ++place)
        if (gives_a_key(keys_.key(place))) taken.push_back(static_cast<std::uint8_t>(place));
    zym_started(options.sound, taken.data(), static_cast<int>(taken.size()));
}

WebPlatform::~WebPlatform() { the_platform = nullptr; }

Nanos WebPlatform::real_now() { return page_now(); }

bool WebPlatform::pump() {
    bool any = false;
    Nanos when = 0;
    for (int packed; (packed = zym_next_event()) != web::kNoEvent; any = true) {
        if (!any) when = real_now();  // the moment the page's events are brought
        const web::PageEvent event = web::unpack_event(static_cast<std::uint32_t>(packed));
        switch (event.kind) {
            case web::kKeyDown:
                arrived({event.code, event.byte}, when, event.source == web::kNoSource ? -1 : event.source);
                break;
            // A place the bindings make nothing of types its character, if it has one, as
            // the window's text input does; typed text holds nothing down.
            case web::kPlaceDown:
                if (const KeyPress press = keys_.key(event.code); gives_a_key(press))
                    arrived(press, when, event.source);
                else if (event.byte != 0)
                    arrived({0, event.byte}, when, -1);
                break;
            case web::kButtonDown:
                if (const KeyPress press = keys_.button(event.code); gives_a_key(press)) arrived(press, when, event.source);
                break;
            case web::kKeyUp: released(event.source, when); break;
            case web::kFocusLost: released_all(when); break;
            default: break;
        }
    }
    return any;
}

void WebPlatform::wait_events(Nanos deadline, Wait) {
    if (!pump()) {
        // The page rounds sleeps up to whole milliseconds, or ends a short one in the
        // frame in which it ends; the deadlines being absolute, nothing drifts for it.
        zym_wait(deadline == kForever ? -1 : std::max(0.0, (deadline - real_now()) / kNanosPerMs / rate()));
        pump();
    }
    follow_sound();
}

// The page knows when the browser's frames come.
Nanos WebPlatform::next_refresh(Nanos real) {
    return static_cast<Nanos>(zym_next_frame(real / kNanosPerMs / rate()) * kNanosPerMs * rate());
}

bool WebPlatform::picture_changed() { return picture_ && picture_->rows_changed(); }

void WebPlatform::show() {
    const ChangedRows changed = picture_->take_changed_rows();
    const std::vector<RowSpan> spans = changed.spans();
    if (spans.empty()) return;
    const ColumnSpan columns = changed.columns();
    for (const RowSpan rows : spans)
        convert_rows(*picture_, rows, columns, colours_, Placement{}, pixels_.data(), kScreenWidth * 4, kScreenWidth,
                     kScreenHeight);
    // One picture, one put: the rows between the spans, and the columns beside the
    // changed ones, hold what they showed already.
    zym_show_rows(pixels_.data(), spans.front().first, spans.back().end, columns.first, columns.end);
}

// --- sound ---

void WebPlatform::follow_sound() {
    const bool running = zym_sound_running() != 0;
    // The page's audio counts from when it runs.
    if (running && !sound_running_) {
        sound_started(&page_now, web::kBurst, volume_);
        stream_->set_queued(web::kBurstsAhead * web::kBurst);
    }
    sound_running_ = running;
}

const std::int16_t* WebPlatform::render_sound(int count) {
    if (!stream_) return nullptr;
    samples_.resize(static_cast<std::size_t>(count));
    stream_->render(samples_.data(), count);
    return samples_.data();
}

void WebPlatform::set_sound_quiet(bool quiet) { zym_sound_quiet(quiet); }

}  // namespace zym

extern "C" EMSCRIPTEN_KEEPALIVE const std::int16_t* zym_render_sound(int count) {
    return zym::the_platform ? zym::the_platform->render_sound(count) : nullptr;
}
