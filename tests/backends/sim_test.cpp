/*
 * Runs services on the simulated platform and examines what comes out: sound samples, PNG and WAV
 * bytes, parsed script events and the simulated clock. The sound tests get their samples from a
 * callback given to the platform, and measure reduces a note's samples to a start, an end and a
 * period to compare with timer ticks. The script tests feed text or files to the parser; the run
 * tests hand parsed events to a platform and wait on it until ProgramExit ends the run. Sound is
 * judged after finish_sound, and a WAV file after close.
 */
#include "backends/sim/sim_platform.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "backends/sim/media.hpp"
#include "services/errors.hpp"
#include "services/key_codes.hpp"
#include "services/services.hpp"
#include "support/png_reader.hpp"
#include "support/temp_dir.hpp"
#include "system/file_system.hpp"

namespace zym {
namespace {

constexpr double kTickSamples = 48000.0 * 2048 / 1193180;  // 82.39 samples a tick

struct NoteRun {
    std::vector<std::int16_t> sound;
    std::vector<std::uint8_t> png;
};

// Plays one game note into an idle player and lets it sound out, drawing a little too.
NoteRun play_note(int octave, const std::string& note) {
    std::vector<std::int16_t> sound;
    SimPlatform platform({}, false, collect_sound(sound));
    Services services(platform);
    services.open_screen();
    services.draw_box(10, 10, 100, 60, 12);
    // The octave goes in a string of its own, so the note's pitch depends on the player keeping
    // the octave from one play_music call to the next.
    services.play_music("O" + number_text(octave));
    services.play_music(note);
    // One unit is 16 µs, so this waits 160 ms, or 7680 samples. The longest note measured here
    // ends after about 32 ticks, some 2640 samples, and so has died away by then.
    services.busy_wait(10000);
    platform.finish_sound();
    return {sound, encode_png(services.raster)};
}

struct Tone {
    std::size_t first = 0, last = 0;  // first and last sounding sample
    double period = 0;                // samples per cycle, from rising edges
};

// Silence is a sample of exactly zero. A rise is a positive sample straight after a negative one,
// so the step from silence into the note is not counted. Rises at 490, 980 and 1470 give (1470 -
// 490) / 2 = 490 samples a cycle. With fewer than two rises the period stays 0.
Tone measure(const std::vector<std::int16_t>& sound) {
    Tone tone;
    std::vector<std::size_t> rises;
    bool found = false;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        if (sound[i] == 0) continue;
        if (!found) tone.first = i, found = true;
        tone.last = i;
        if (i > 0 && sound[i] > 0 && sound[i - 1] < 0) rises.push_back(i);
    }
    if (rises.size() >= 2) tone.period = double(rises.back() - rises.front()) / double(rises.size() - 1);
    return tone;
}

TEST(SimSound, MarchNoteHasItsPeriodAndThirtyOneTicks) {
    const Tone tone = measure(play_note(0, "L32 G").sound);
    EXPECT_NEAR(tone.period, 48000.0 / 98.0, 1.0);
    EXPECT_NEAR(double(tone.last + 1 - tone.first), 31 * kTickSamples, 1.0);
    EXPECT_NEAR(double(tone.first), 1 * kTickSamples, 1.0);  // the first tick starts it
}

TEST(SimSound, TitleNoteHasItsPeriodAndTwentyOneTicks) {
    // The timer divides by whole numbers: 1,193,180 / 760 is 1569.97 Hz, or 30.57 samples a cycle.
    // Some 56 cycles fit into 21 ticks, and averaging over them gives a period finer than one
    // sample.
    const Tone tone = measure(play_note(4, "L48 G").sound);
    EXPECT_NEAR(tone.period, 48000.0 / 1569.97, 0.05);  // the timer's divided pitch
    EXPECT_NEAR(double(tone.last + 1 - tone.first), 21 * kTickSamples, 1.0);
}

TEST(SimSound, AHoldLongerThanADayKeepsEveryTickAndSample) {
    // More samples than an int counts: the note started before the hold still sounds its
    // ticks, and the sound covers the whole day.
    constexpr Nanos kDay = 25LL * 3600 * 1'000'000'000;
    // 25 hours at 48,000 samples a second make 4,320,000,000 samples, just above 2^32 =
    // 4,294,967,296; 24 hours would stay below it.
    std::int64_t samples = 0, sounding = 0;
    SimPlatform platform({}, false, [&](const std::int16_t* data, std::size_t count) {
        samples += static_cast<std::int64_t>(count);
        // A block that starts with a zero sample is skipped whole, which spares a scan of a day of
        // silence. Sounding samples later in such a block go uncounted; the two ticks of tolerance
        // below leave room for that.
        for (std::size_t i = 0; i < count && data[0] != 0; ++i) sounding += data[i] != 0;
    });
    // The key is queued before the wait begins: wait_for_key returns at its time, which is what
    // carries the clock to kDay.
    platform.press(kDay, {key::kF1, 0});
    Services services(platform);
    services.play_music("MB L4 C");  // in the background: the hold begins while it sounds
    platform.wait_for_key();
    platform.finish_sound();
    EXPECT_EQ(platform.now(), kDay);
    EXPECT_EQ(samples, samples_at(kDay));
    EXPECT_GT(samples, std::int64_t{1} << 32);
    EXPECT_FALSE(platform.ticker_running());
    EXPECT_NEAR(double(sounding), 262 * kTickSamples, 2 * kTickSamples);  // the quarter note's 262 sounding ticks
}

TEST(SimMedia, SameInputsGiveTheSameBytes) {
    const NoteRun a = play_note(0, "L32 E"), b = play_note(0, "L32 E");
    EXPECT_EQ(a.sound, b.sound);
    EXPECT_EQ(a.png, b.png);
    EXPECT_EQ(a.sound.size(), std::size_t(10000 * 16 * 48 / 1000));  // 160 ms at 48 kHz
}

TEST(SimMedia, PngHoldsThePaletteColoursOfTheRaster) {
    Raster raster;
    raster.open_screen();
    for (int c = 0; c < 16; ++c) raster.fill_box(c * 40, 0, c * 40 + 39, 479, c);
    const std::vector<std::uint8_t> png = encode_png(raster);
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4).
    // Width and height are big-endian, so 640 = 0x0280 ends in 0x80 and 480 = 0x01E0 in 0xE0.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(png[16 + 3], 0x80);  // width 640
    EXPECT_EQ(png[20 + 3], 0xE0);  // height 480
    EXPECT_EQ(png[24], 8);         // 8 bits
    EXPECT_EQ(png[25], 2);         // RGB
    const testing::Image image = testing::decode_png(png);
    ASSERT_FALSE(image.rgb.empty());
    for (int c = 0; c < 16; ++c) {
        const auto pixel = image.at(c * 40 + 20, 100);
        EXPECT_EQ(pixel[0], kPalette[c].r);
        EXPECT_EQ(pixel[1], kPalette[c].g);
        EXPECT_EQ(pixel[2], kPalette[c].b);
    }
}

TEST(SimMedia, WavFileIsSixteenBitMonoAt48kWrittenAsItComes) {
    testing::TempDir dir;
    WavWriter writer("sound.wav", 48000);
    const std::int16_t first[] = {1, -1}, second[] = {300};
    writer.write(first, 2);
    writer.write(second, 1);
    writer.close();
    const std::string text = testing::TempDir::read("sound.wav");
    // Copied into unsigned bytes because char may be signed: the 0xFF checked below would then
    // compare as -1, not 255.
    const std::vector<std::uint8_t> wav(text.begin(), text.end());
    ASSERT_EQ(wav.size(), 44u + 6u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(wav[4], 36 + 6);                 // RIFF size, filled in at close
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(wav[22], 1);                     // mono
    EXPECT_EQ(wav[24] | (wav[25] << 8), 48000 & 0xFFFF);
    EXPECT_EQ(wav[34], 16);                    // bits per sample
    EXPECT_EQ(wav[40], 6);                     // data bytes
    EXPECT_EQ(wav[46], 0xFF);                  // -1, little-endian
    EXPECT_EQ(wav[48] | (wav[49] << 8), 300);
}

TEST(SimScript, ParsesTimesVerbsAndComments) {
    std::istringstream script(
        "# a comment line\n"
        "\n"
        "0 key F2   # start\n"
        "250.5 key Left\n"
        "300 type ab c\n"
        "400 key #\n"
        "500 shot title.png\n"
        "600 state vars.txt\n"
        "700 end\n");
    const std::vector<ScriptEvent> events = parse_script(script);
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].key.code, key::kF2);
    EXPECT_EQ(events[1].time, 250'500'000);
    EXPECT_EQ(events[1].key.code, key::kLeft);
    // A typed text is one event, its keys kTypeSpacing apart.
    EXPECT_EQ(events[2].kind, ScriptEvent::Kind::type);
    EXPECT_EQ(events[2].typed, "ab c");
    EXPECT_EQ(events[2].time, 300'000'000);
    // The first key falls on the event's own time, so four characters, the space among them, span
    // three gaps: with 10 ms spacing the last comes at 330 ms.
    EXPECT_EQ(events[2].last_time(), 300'000'000 + 3 * kTypeSpacing);
    // A # opens a comment after a complete event, as in the F2 line, but straight after "key" it
    // is the key itself.
    EXPECT_EQ(events[3].key.ch, '#');
    EXPECT_EQ(events[4].kind, ScriptEvent::Kind::shot);
    EXPECT_EQ(events[4].file, "title.png");
    EXPECT_EQ(events[5].kind, ScriptEvent::Kind::state);
    EXPECT_EQ(events[6].kind, ScriptEvent::Kind::end);
}

TEST(SimScript, ALongTypedTextIsOneEventAndABadTokenIsShownShort) {
    std::istringstream typed("10 type " + std::string(1'000'000, 'x') + "\n");
    const std::vector<ScriptEvent> events = parse_script(typed);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].typed.size(), 1'000'000u);
    for (const char* verb : {"key ", "", "jump"}) {
        std::istringstream bad("10 " + std::string(verb) + std::string(1'000'000, 'y') + "\n");
        try {
            parse_script(bad);
            ADD_FAILURE() << verb;
        } catch (const ScriptError& e) {
            EXPECT_LT(std::string(e.what()).size(), 140u) << verb;
        }
    }
    std::istringstream late(std::string(1'000'000, '9') + " end\n");
    EXPECT_THROW(parse_script(late), ScriptError);
}

// A script file is read a piece at a time: lines across the pieces, a last line without
// its line feed and a recording's last line cut short read as from a text.
TEST(SimScript, AFileReadsAsTheSameText) {
    testing::TempDir dir;
    std::string script = "# zymborks 1.0.0 recording; ZYMBORHI.DAT held: 0%0D%0A\n";
    for (int i = 1; i <= 9000; ++i)
        script += std::to_string(i * 10000) + (i % 7 == 0 ? " type " + std::string(i % 997 + 1, 'x') : " key Left") + "\n";
    // The first text keeps the recording header and breaks off inside "Left"; the second drops the
    // header and ends in a whole line without a line feed. Events stay in order: they are 10,000
    // ms apart, while a typed text has at most 997 characters and so lasts no more than 9960 ms.
    for (const std::string& text : {script + "99999999 key Le", script.substr(script.find('\n') + 1) + "99999999 end"}) {
        ASSERT_GT(text.size(), 3u * 65536);
        testing::TempDir::write("a.sim", text);
        std::istringstream in(text);
        std::optional<Recording> read, parsed;
        const std::vector<ScriptEvent> from_file = read_script("a.sim", &read), from_text = parse_script(in, &parsed);
        ASSERT_EQ(from_file.size(), from_text.size());
        for (std::size_t i = 0; i < from_file.size(); ++i) {
            EXPECT_EQ(from_file[i].time, from_text[i].time) << i;
            EXPECT_EQ(from_file[i].line, from_text[i].line) << i;
            EXPECT_EQ(from_file[i].typed, from_text[i].typed) << i;
        }
        EXPECT_EQ(read.has_value(), parsed.has_value());
        EXPECT_EQ(read && read->cut, parsed && parsed->cut);
    }
}

// What cannot be read whole is refused saying why, before any of it is held: a file
// larger than any script, a line longer than any, a read that fails.
TEST(SimScript, AFileThatCannotBeReadWholeIsRefusedSayingWhy) {
    testing::TempDir dir;
    testing::TempDir::write("big.sim", "");
    std::filesystem::resize_file("big.sim", kLongestScript + 1);  // sparse: nothing is written
    testing::TempDir::write("long.sim", "0 key F2\n\n10 type " + std::string(kLongestLine, 'x') + "\n20 end\n");
    testing::TempDir::write("fine.sim", "0 key F2\n");
    files::FaultPlan failing_read{{{"read", EIO}}};
    const struct {
        const char* path;
        files::FaultPlan* faults;
        const char* says;
    } cases[] = {
        {"big.sim", nullptr, "cannot read big.sim: larger than 256 MiB"},
        {"long.sim", nullptr, "line 3: longer than 1 MiB"},
        {"/proc/self/mem", nullptr, "cannot read /proc/self/mem: Input/output error"},
        {"fine.sim", &failing_read, "cannot read fine.sim: Input/output error"},
    };
    for (const auto& c : cases) {
        // The plan is global and held by pointer, so it is set for one case and cleared after it;
        // otherwise later reads would still refer to a local plan.
        files::set_faults(c.faults);
        try {
            read_script(c.path);
            ADD_FAILURE() << c.path;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).find(c.says), 0u) << e.what();
        }
        files::set_faults(nullptr);
    }
}

TEST(SimRun, TypedKeysAreHandedOverOneAtATime) {
    std::istringstream script("10 type ab\n");
    SimPlatform platform(parse_script(script), true);
    // The typed text gives a at 10 ms and b at 20 ms. A press must not come before the last key
    // already queued, so 15 ms is refused and 25 ms is accepted.
    EXPECT_THROW(platform.press(15'000'000, {0, 'x'}), std::logic_error);  // before the typed b
    platform.press(25'000'000, {0, 'c'});
    Services services(platform);
    services.open_screen();
    std::vector<std::pair<Nanos, char>> keys;
    const auto take = [&] {
        while (const std::optional<char> byte = services.keyboard.read()) keys.emplace_back(platform.now() / 1'000'000, *byte);
    };
    try {
        // The loop has no end of its own; ProgramExit from busy_wait ends it. Each wait is 16 µs,
        // short enough for the recorded times to be right to the millisecond.
        for (;; take()) services.busy_wait(1);
    } catch (const ProgramExit&) {
        // The exception skips the loop's own take, so a key that arrived during the last wait,
        // here c, is still in the keyboard and has to be fetched.
        take();
    }
    const std::vector<std::pair<Nanos, char>> expected{{10, 'a'}, {20, 'b'}, {25, 'c'}};
    EXPECT_EQ(keys, expected);
}

TEST(SimRun, EndsAtEndAndAfterTheLastEvent) {
    std::istringstream script("0 key F1\n20 shot a.png\n");
    std::vector<std::string> shots;
    SimPlatform platform(parse_script(script), true);
    platform.on_event([&](const ScriptEvent& e) { shots.push_back(e.file); });
    Services services(platform);
    services.open_screen();
    EXPECT_THROW(services.busy_wait(100000), ProgramExit);
    EXPECT_EQ(shots, std::vector<std::string>{"a.png"});
    EXPECT_EQ(platform.now(), 20'000'000);

    std::istringstream ended("5 end\n9 key F1\n");
    SimPlatform stopped(parse_script(ended), true);
    Services more(stopped);
    EXPECT_THROW(more.busy_wait(100000), ProgramExit);
    EXPECT_EQ(stopped.now(), 5'000'000);
}

}  // namespace
}  // namespace zym
