#pragma once
// A sound as it is heard: its notes, each the samples of one stretch of sound, and the
// silences between them. What a device played and what the runner wrote are compared so.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zym::testing {

struct Tune {
    std::vector<std::vector<std::int16_t>> notes;
    std::vector<std::size_t> gaps;  // gaps[i] comes between notes[i] and notes[i + 1]
};

// The tune of `sound`, leaving out the stretches `cut` of it (in order, none overlapping).
inline Tune tune_of(const std::vector<std::int16_t>& sound,
                    const std::vector<std::pair<std::size_t, std::size_t>>& cut = {}) {
    Tune tune;
    std::size_t silence = 0;
    auto next_cut = cut.begin();
    for (std::size_t at = 0; at < sound.size(); ++at) {
        if (next_cut != cut.end() && at == next_cut->first) at = (next_cut++)->second;
        if (at >= sound.size()) break;
        if (sound[at] == 0) {
            ++silence;
            continue;
        }
        if (tune.notes.empty() || silence > 0) {
            if (!tune.notes.empty()) tune.gaps.push_back(silence);
            tune.notes.emplace_back();
        }
        silence = 0;
        tune.notes.back().push_back(sound[at]);
    }
    return tune;
}

// The samples of the runner's WAV file `bytes` (48 kHz mono 16-bit, after its 44-byte
// header).
inline std::vector<std::int16_t> wav_samples(const std::string& bytes) {
    std::vector<std::int16_t> samples(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

}  // namespace zym::testing
