#include "platform/audio_stream.hpp"

#include <algorithm>

namespace zym {

AudioStream::AudioStream(Nanos (*clock)(), int burst, int volume)
    : clock_(clock), burst_(burst), lead_(std::max<std::int64_t>(3 * burst, kSampleRate * 32 / 1000)), wave_(volume) {}

void AudioStream::send(const Message& message) {
    // A full ring means the device has stopped taking sound: the game goes on regardless.
    ring_.push(message);
}

void AudioStream::render(std::int16_t* out, int count) {
    Message message;
    while (ring_.pop(message)) {
        if (message.kind == Message::Kind::anchor)
            wave_.set_position(samples_at(clock_() - message.timeline_start) - lead_);
        else
            wave_.change(message.change);
    }
    wave_.render(out, count);
}

}  // namespace zym
