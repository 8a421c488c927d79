// The real window's sound device, heard through SDL's disk driver: it sleeps in silence,
// closed a second into it (at once before the first note), and opens again in time for
// the next note, which it plays whole, as the runner's WAV has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/device_fifo.hpp"
#include "support/temp_dir.hpp"
#include "support/window_driver.hpp"
#include "support/xvfb.hpp"

namespace zym::testing {
namespace {

constexpr int kRate = 48000;
constexpr int kBurst = 1024;  // the game's own

// A note: where it begins among the samples, and what it sounds.
struct Note {
    std::size_t start;
    std::vector<std::int16_t> samples;
};
std::vector<Note> notes_in(const std::vector<std::int16_t>& samples) {
    std::vector<Note> notes;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) continue;
        if (i == 0 || samples[i - 1] == 0) notes.push_back({i, {}});
        notes.back().samples.push_back(samples[i]);
    }
    return notes;
}

TEST(WindowSound, TheDeviceSleepsThroughTheTitlesSilencesAndOpensForItsNotesWhole) {
    // The title is silent for almost six seconds, letters its prompt in fourteen notes,
    // and is silent again.
    Xvfb server("1280x1024x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start (is the xvfb package installed?)";
    setenv("DISPLAY", server.display().c_str(), 1);
    TempDir dir;
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);  // the game's own burst, whatever the player set
    DeviceFifo device("device.fifo");
    ASSERT_TRUE(device.opened());
    TempDir::write("ZYMBORHI.DAT", "0\r\n");
    {
        Child game({ZYM_GAME, "--here", "--scale", "1"});
        pause_for(8500);
    }
    TempDir::write("title.sim", "8500 end\n");
    ASSERT_EQ(run_command(std::string(ZYM_SIM) + " title.sim --wav title.wav").status, 0);
    const std::string wav = TempDir::read("title.wav");
    std::vector<std::int16_t> simulated((wav.size() - 44) / 2);
    std::copy_n(wav.data() + 44, simulated.size() * 2, reinterpret_cast<char*>(simulated.data()));
    const std::vector<Note> lettered = notes_in(simulated);
    ASSERT_EQ(lettered.size(), 14u);

    const std::vector<DeviceFifo::Stretch> stretches = device.stretches();
    ASSERT_EQ(stretches.size(), 2u) << "the device did not close in the silence, or opened once more";
    // Opened with the window (to know there is a device), it closes at once: no note has
    // sounded, and none is to be waited out.
    const DeviceFifo::Stretch& first = stretches[0];
    EXPECT_TRUE(first.closed);
    EXPECT_TRUE(notes_in(first.samples).empty());
    EXPECT_LE(first.samples.size(), kRate / 4u) << "played " << first.samples.size() << " samples";

    // Opened again for the notes: in time for the first, a lead of silence before it (three
    // bursts, less at most one for the open), then every note whole, its samples the WAV's
    // from the same phase, each gap the WAV's but for the disk driver's drift (it sleeps
    // whole milliseconds a burst); closed again a second after the last.
    const DeviceFifo::Stretch& second = stretches[1];
    EXPECT_TRUE(second.closed);
    const std::vector<Note> played = notes_in(second.samples);
    ASSERT_EQ(played.size(), lettered.size());
    EXPECT_GE(played[0].start, 2u * kBurst);
    EXPECT_LE(played[0].start, 4u * kBurst);
    for (std::size_t i = 0; i < played.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "note " << i);
        EXPECT_EQ(played[i].samples, lettered[i].samples);
        if (i == 0) continue;
        const std::size_t gap = played[i].start - played[i - 1].start;
        const std::size_t wav_gap = lettered[i].start - lettered[i - 1].start;
        EXPECT_GE(gap, wav_gap);
        EXPECT_LE(gap, wav_gap + wav_gap / 50);
    }
    const std::size_t after = second.samples.size() - (played.back().start + played.back().samples.size());
    EXPECT_GE(after, kRate * 1u);
    EXPECT_LE(after, kRate * 3u / 2);
}

}  // namespace
}  // namespace zym::testing
