#pragma once
// The music-string player: parses music strings into tone and silence elements, keeps
// them in a small note queue that the ticker plays in the background, and holds the
// caller at the end of each statement until the queued music has almost finished.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "services/platform.hpp"
#include "services/references.hpp"
#include "services/traps.hpp"

namespace zym {

class MusicPlayer : public TickSink {
public:
    // The queue is a ring of 5-byte records in 192 bytes; a record is accepted only
    // while at most 187 bytes are in use, so it holds 38 elements.
    static constexpr int kRingBytes = 192;
    static constexpr int kRecordBytes = 5;
    static constexpr int kAcceptBytes = kRingBytes - kRecordBytes;
    static constexpr int kCapacity = kAcceptBytes / kRecordBytes + 1;
    static constexpr int kMaxReferenceDepth = 5;

    enum class Articulation { legato, normal, staccato };
    struct Settings {
        int tempo = 120;
        int length = 4;
        int octave = 4;
        Articulation articulation = Articulation::normal;
        bool foreground = true;
    };
    struct Element {
        bool tone = true;          // a sounding note or a rest; false for a silence part
        std::uint16_t ticks = 0;
        std::uint16_t pitch = 0;   // hertz; 0 for a rest or a silence
        bool operator==(const Element&) const = default;
    };

    MusicPlayer(Platform& platform, const VariableTable& variables, KeyTraps& traps)
        : platform_(platform), variables_(variables), traps_(traps) {}

    // One music statement.
    void play_music(std::string_view text);
    // The music ticker, called by the platform's tick source.
    void tick() override;
    int ticks_to_change() const override { return ticks_left() > 1 ? ticks_left() : 1; }
    QueuedMusic queued_music() const override;

    int tones_waiting() const { return tones_waiting_; }
    int ticks_left() const { return ticks_left_; }
    const Settings& settings() const { return settings_; }
    std::vector<Element> queued() const;

    // Frequency of a semitone (1 = C .. 12 = B) in an octave 0..6.
    static unsigned pitch_of(int octave, int semitone);

private:
    // A music string: its commands one after another, `depth` references deep.
    void parse(std::string_view text, int depth);
    void run_command(CommandReader& in, char command, int depth);
    // A note by its letter: the letter's semitone, a length if one follows, dots.
    void play_letter(CommandReader& in, char letter);
    // A length after a note letter: 1 to 64, or the current length for none or 0.
    int note_length(CommandReader& in);
    // "N": a note by its number in the seven octaves, 1 to 84; 0 rests.
    void play_numbered(CommandReader& in);
    // "P": a rest of the length given, 0 for none, and its dots.
    void play_pause(CommandReader& in);
    // "M" and its letter: the articulation, or music in the foreground or background.
    void set_mode(char mode);
    // "X": the referenced text played as a music string, at most kMaxReferenceDepth deep.
    void play_reference(CommandReader& in, int depth);
    void note(int octave, int semitone, int length, int dots);
    void rest(int length, int dots);
    long units_of(int length, int dots) const;
    void append(Element element);
    bool try_append(Element element);
    void wait_for_ticker();
    void start_ticker_if_idle();
    int read_dots(CommandReader& in);

    Platform& platform_;
    const VariableTable& variables_;
    KeyTraps& traps_;
    Settings settings_;
    bool appended_tone_ = false;

    std::array<Element, kCapacity> ring_{};
    int head_ = 0;
    int size_ = 0;
    bool ticker_running_ = false;
    int tones_waiting_ = 0;
    int ticks_left_ = 0;
};

}  // namespace zym
