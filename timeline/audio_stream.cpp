#include "timeline/audio_stream.hpp"

#include <algorithm>
#include <utility>

namespace zym {

AudioStream::AudioStream(Nanos (*clock)(), int burst, int volume) : clock_(clock), wave_(volume) { set_burst(burst); }

void AudioStream::set_burst(int burst) {
    opened_ = true;
    burst_ = burst;
    lead_ = std::max<std::int64_t>(3 * burst, kSampleRate * 32 / 1000);
}

void AudioStream::send(const Message& message) {
    // A full ring means the device has stopped taking sound: the game goes on regardless.
    ring_.push(message);
}

void AudioStream::render(std::int16_t* out, int count) {
    Message message;
    while (ring_.pop(message)) {
        horizon_ = std::max(horizon_, message.horizon);
        switch (message.kind) {
            case Message::Kind::tone: wave_.change(message.change); break;
            case Message::Kind::known: break;
            case Message::Kind::retract:
                wave_.retract(message.change.sample);
                horizon_ = message.horizon;
                break;
            case Message::Kind::anchor:
                slip_ = samples_at(clock_() - message.timeline_start) - lead_ - wave_.position();
                // A stream that has played nothing yet cuts nothing: it starts right there.
                if (!started_) wave_.set_position(wave_.position() + std::exchange(slip_, 0));
                // A device opened again stood closed in silence: what it missed was heard as
                // silence, and may be taken out of this gap.
                if (std::exchange(opened_, false)) added_ = std::max(added_, slip_);
                break;
        }
    }
    started_ = true;
    while (count > 0) {
        const std::int64_t left = wave_.run_left();
        std::int64_t run = std::min<std::int64_t>(count, left);
        if (wave_.sounding()) {
            added_ = 0;  // a gap ends: what was waited in it stays in it
        } else {
            // Silence that is known to last: no change comes in it.
            const std::int64_t known = std::min(left, horizon_ - wave_.position());
            if (slip_ > 0 && known > 0 && added_ > 0) {
                // Behind the real clock: the silence heard in this gap beyond the game's is
                // taken out of it again, never more, so no gap is shorter than the game's.
                const std::int64_t skip = std::min({slip_, known, added_});
                wave_.set_position(wave_.position() + skip);
                slip_ -= skip;
                added_ -= skip;
                continue;
            }
            if (slip_ < 0 || known <= 0) {
                // Ahead of the real clock, or at the end of what the game has told: the
                // count waits, and what it waits here may be taken out later in this gap.
                const auto wait = static_cast<int>(slip_ < 0 ? std::min<std::int64_t>(count, -slip_) : count);
                out = std::fill_n(out, wait, std::int16_t{0});
                count -= wait;
                slip_ += wait;
                added_ += wait;
                continue;
            }
            run = std::min<std::int64_t>(count, known);
        }
        wave_.render(out, run);
        out += run;
        count -= static_cast<int>(run);
    }
    behind_.store(std::max<std::int64_t>(slip_ - added_, 0), std::memory_order_relaxed);
}

}  // namespace zym
