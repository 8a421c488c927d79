// The real window's sound device, heard through SDL's disk driver, against the runner's
// WAV: it sleeps in silence, closed a second into it (at once before the first note), and
// opens again in time for the next note, which it plays whole; stopped again and again in
// the march, and starved on a machine with every core busy, it still plays every note
// whole, none merged, and no silence between two shorter than the WAV's.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/device_fifo.hpp"
#include "support/temp_dir.hpp"
#include "support/tune.hpp"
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
    const std::vector<Note> lettered = notes_in(wav_samples(TempDir::read("title.wav")));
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

TEST(WindowSound, StoppedAndStarvedTheDeviceStillPlaysEveryNoteWholeAndNoSilenceShorter) {
    Xvfb server("1280x1024x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start (is the xvfb package installed?)";
    TempDir dir;
    TempDir::write("ZYMBORHI.DAT", "0\r\n");
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);  // the game's own burst, whatever the player set
    DeviceFifo device("device.fifo");
    ASSERT_TRUE(device.opened());
    setenv("DISPLAY", server.display().c_str(), 1);
    {
        Child game({ZYM_GAME, "--here", "--scale", "1", "--record", "game.sim"});
        const std::string window = find_window("The Zymborks", 10000);
        ASSERT_FALSE(window.empty()) << "the window did not appear";
        pause_for(9000);  // the title letters its prompt, to its notes
        press_key(window, "F2");
        pause_for(1000);
        // Stopped five times in the march, as a debugger or a suspended terminal would.
        for (int stop = 0; stop < 5; ++stop) {
            kill(game.pid(), SIGSTOP);
            pause_for(300);
            kill(game.pid(), SIGCONT);
            pause_for(170 + 90 * stop);  // each in another place of the march
        }
        {
            // Then a busy loop on every core, and more of them than cores.
            std::vector<std::unique_ptr<Child>> busy;
            for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i)
                busy.push_back(std::make_unique<Child>(std::vector<std::string>{"/bin/sh", "-c", "while :; do :; done"}));
            pause_for(2500);
        }
        pause_for(300);
        press_key(window, "F1");  // paused, the game ends at F10
        pause_for(300);
        press_key(window, "F10");
        ASSERT_EQ(game.wait(5000), 0);
    }
    pause_for(200);  // the reader takes in the device's last samples
    std::vector<std::vector<std::int16_t>> streams;
    for (DeviceFifo::Stretch& stretch : device.stretches()) streams.push_back(std::move(stretch.samples));
    ASSERT_FALSE(streams.empty()) << "the disk driver wrote nothing";

    TempDir::write("ZYMBORHI.DAT", "0\r\n");
    ASSERT_EQ(run_command(std::string(ZYM_SIM) + " game.sim --wav game.wav").status, 0);
    const Tune wav = tune_of(wav_samples(TempDir::read("game.wav")));

    // Each time the device was open it played a run of the WAV's notes, from where the
    // last left off; the last note of all may be cut by the end.
    constexpr std::size_t kDrift = 16;  // samples the disk driver's own clock may take from a gap
    std::size_t next = 0, notes = 0;
    for (std::size_t s = 0; s < streams.size(); ++s) {
        const Tune heard = tune_of(streams[s]);
        if (heard.notes.empty()) continue;
        const std::size_t whole = heard.notes.size() - (s + 1 == streams.size());
        std::size_t from = next;
        while (from < wav.notes.size() && wav.notes[from] != heard.notes[0]) ++from;
        for (std::size_t i = 0; i < whole; ++i) {
            ASSERT_LT(from + i, wav.notes.size()) << "more notes heard than the WAV has";
            ASSERT_EQ(heard.notes[i].size(), wav.notes[from + i].size()) << "note " << from + i << ", open " << s;
            ASSERT_TRUE(heard.notes[i] == wav.notes[from + i]) << "note " << from + i << ", open " << s;
            if (i + 1 < heard.notes.size()) {
                EXPECT_GE(heard.gaps[i] + kDrift, wav.gaps[from + i]) << "after note " << from + i << ", open " << s;
            }
        }
        next = from + whole;
        notes += whole;
    }
    EXPECT_GE(notes, 30u);  // the lettered prompt's and the march's
}

}  // namespace
}  // namespace zym::testing
