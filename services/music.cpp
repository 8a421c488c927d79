/*
 * Turns music text into timed tones and silences and feeds them to the tone generator tick by
 * tick. Parsing a statement either changes the settings, which last into later statements, or
 * appends elements to a ring. The tick callback takes elements from that ring and stops the ticker
 * once none is left, so a statement that has appended must start it again. A foreground statement
 * then waits on the counters that the ticks bring down.
 */
#include "services/music.hpp"

#include <algorithm>

#include "services/errors.hpp"

namespace zym {

namespace {

constexpr std::array<unsigned, 12> kOctaveSix{4186, 4435, 4699, 4978, 5274, 5588,
                                              5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of each note letter A..G.
constexpr std::array<int, 7> kLetterSemitone{10, 12, 1, 3, 5, 6, 8};

// One unit makes one and a half ticks, so 200 units give 300; the result is held to what a 16-bit
// count can carry.
std::uint16_t ticks_of(long units) { return static_cast<std::uint16_t>(std::min(65535L, units + units / 2)); }

void require(bool ok) {
    if (!ok) throw FatalError(kIllegalFunctionCall);
}

// The number that stands next, which must lie in lowest..highest.
int number_within(CommandReader& in, int lowest, int highest) {
    const int n = in.read_number();
    require(n >= lowest && n <= highest);
    return n;
}

// The semitone of a note letter and the sharp (# or +) or flat (-) that may follow it.
int semitone_of(CommandReader& in, char letter) {
    const int semitone = kLetterSemitone[letter - 'A'];
    const char suffix = in.peek();
    if (suffix != '#' && suffix != '+' && suffix != '-') return semitone;
    in.take();
    const int shifted = semitone + (suffix == '-' ? -1 : 1);
    // B sharp, C flat, E sharp and F flat leave the octave or name no key.
    require(shifted >= 1 && shifted <= 12 && !(letter == 'E' && suffix != '-') && !(letter == 'F' && suffix == '-'));
    return shifted;
}

}  // namespace

// Each octave down halves the top pitch, and adding the last bit shifted out rounds a half
// upwards: C in octave 4 is 4186 / 4 = 1046.5, so 1047. Octave 6 returns early, as its second
// shift would be by -1.
unsigned MusicPlayer::pitch_of(int octave, int semitone) {
    const unsigned top = kOctaveSix[semitone - 1];
    const int shift = 6 - octave;
    if (shift == 0) return top;
    return (top >> shift) + ((top >> (shift - 1)) & 1);
}

std::vector<MusicPlayer::Element> MusicPlayer::queued() const {
    std::vector<Element> out;
    for (int i = 0; i < size_; ++i) out.push_back(ring_[(head_ + i) % kCapacity]);
    return out;
}

TickSink::QueuedMusic MusicPlayer::queued_music() const {
    QueuedMusic music;
    // The sounding element ends on the tick that takes its count to 0; an element of 0
    // ticks still lasts one.
    music.end = std::max(ticks_left_, 1);
    for (int i = 0; i < size_; ++i) {
        const Element& element = ring_[(head_ + i) % kCapacity];
        music.tones.push_back({music.end, element.pitch});
        music.end += std::max<int>(element.ticks, 1);
    }
    return music;
}

bool MusicPlayer::try_append(Element element) {
    // 37 elements use 185 bytes and still admit one more; 38 use 190 and do not, so the tail never
    // overwrites the head.
    if (size_ * kRecordBytes > kAcceptBytes) return false;
    ring_[(head_ + size_) % kCapacity] = element;
    ++size_;
    if (element.tone) ++tones_waiting_;
    return true;
}

void MusicPlayer::start_ticker_if_idle() {
    if (!ticker_running_) {
        ticker_running_ = true;
        platform_.start_ticker();
    }
}

void MusicPlayer::append(Element element) {
    // A key-down can end the wait with the queue still full, so the append is tried again.
    while (!try_append(element)) {
        start_ticker_if_idle();  // a full queue drains only while the ticker runs
        // Nothing leaves the queue before the sounding element's last tick.
        platform_.wait_for_ticks(ticks_to_change());
        traps_.collect_keys();
    }
    if (element.tone) appended_tone_ = true;
}

void MusicPlayer::tick() {
    // The tick that brings the count to 0 also starts the next element, leaving no gap between
    // them.
    if (ticks_left_ > 0 && --ticks_left_ > 0) return;
    if (size_ == 0) {
        platform_.set_tone(0);
        platform_.stop_ticker();
        ticker_running_ = false;
        tones_waiting_ = 0;
        ticks_left_ = 0;
        return;
    }
    const Element element = ring_[head_];
    head_ = (head_ + 1) % kCapacity;
    --size_;
    if (element.tone) --tones_waiting_;
    ticks_left_ = element.ticks;
    platform_.set_tone(element.pitch);
}

void MusicPlayer::wait_for_ticker() {
    // The wait ends with up to one tone still queued, so the next statement can append before the
    // queue runs dry. A lone note on an idle player meets this at once, with one tone waiting and
    // a count of 0.
    while (tones_waiting() >= 2 || ticks_left() >= 2) {
        // The test cannot change before the count reaches 1 or the next element starts.
        platform_.wait_for_ticks(std::max(1, ticks_left() - 1));
        traps_.collect_keys();
    }
}

void MusicPlayer::play_music(std::string_view text) {
    appended_tone_ = false;
    parse(text, 0);
    // An idle ticker starts only after parsing, unless the queue filled up on the way; a text of
    // settings alone starts nothing.
    if (appended_tone_) start_ticker_if_idle();
    if (settings_.foreground) wait_for_ticker();
}

int MusicPlayer::read_dots(CommandReader& in) {
    int dots = 0;
    while (in.peek() == '.') {
        in.take();
        ++dots;
    }
    return dots;
}

long MusicPlayer::units_of(int length, int dots) const {
    // One unit is nominally 1/400 s; each dot adds half of the previous addition.
    long units = 96000 / (settings_.tempo * length);
    // A quarter note at tempo 120 is 96000 / 480 = 200 units; one dot makes it 300, two make it
    // 350.
    for (long add = units; dots > 0; --dots) {
        add /= 2;
        units += add;
    }
    require(units <= 65535);
    return units;
}

void MusicPlayer::note(int octave, int semitone, int length, int dots) {
    const long units = units_of(length, dots);
    long tone = units, silence = 0;
    // In normal articulation 200 units split into 175 and 25, which become 262 and 37 ticks. Very
    // short notes can round to a silence of 0, which is not queued.
    switch (settings_.articulation) {
        case Articulation::legato: break;
        case Articulation::normal: tone = units * 7 / 8; silence = units / 8; break;
        case Articulation::staccato: tone = units * 3 / 4; silence = units / 4; break;
    }
    append({true, ticks_of(std::max(tone, 1L)), static_cast<std::uint16_t>(pitch_of(octave, semitone))});
    if (silence > 0) append({false, ticks_of(silence), 0});
}

void MusicPlayer::rest(int length, int dots) {
    // Queued as a tone of pitch 0, a rest starts the ticker and counts in the foreground wait as a
    // note does.
    append({true, ticks_of(units_of(length, dots)), 0});
}

void MusicPlayer::parse(std::string_view text, int depth) {
    CommandReader in(text, variables_);
    while (!in.at_end()) run_command(in, in.take(), depth);
}

void MusicPlayer::run_command(CommandReader& in, char command, int depth) {
    if (command >= 'A' && command <= 'G') return play_letter(in, command);
    switch (command) {
        case 'N': return play_numbered(in);
        case 'P': return play_pause(in);
        case 'O': settings_.octave = number_within(in, 0, 6); return;
        case 'L': settings_.length = number_within(in, 1, 64); return;
        case 'T': settings_.tempo = number_within(in, 32, 255); return;
        case '<': settings_.octave = std::max(0, settings_.octave - 1); return;
        case '>': settings_.octave = std::min(6, settings_.octave + 1); return;
        case 'M': return set_mode(in.take());
        case 'X': return play_reference(in, depth);
    }
    throw FatalError(kIllegalFunctionCall);
}

void MusicPlayer::play_letter(CommandReader& in, char letter) {
    const int semitone = semitone_of(in, letter);
    const int length = note_length(in);
    note(settings_.octave, semitone, length, read_dots(in));
}

int MusicPlayer::note_length(CommandReader& in) {
    const char next = in.peek();
    if ((next < '0' || next > '9') && next != '=') return settings_.length;
    const int n = number_within(in, 0, 64);
    return n > 0 ? n : settings_.length;
}

void MusicPlayer::play_numbered(CommandReader& in) {
    const int n = number_within(in, 0, 84);
    if (n == 0) return rest(settings_.length, 0);
    // For example, 46 gives octave 45 / 12 = 3 and semitone 45 % 12 + 1 = 10, an A at 880 Hz.
    note((n - 1) / 12, (n - 1) % 12 + 1, settings_.length, 0);
}

void MusicPlayer::play_pause(CommandReader& in) {
    const int n = number_within(in, 0, 64);
    // Read even after a 0, or the dots would be taken for commands and fail.
    const int dots = read_dots(in);
    if (n > 0) rest(n, dots);
}

void MusicPlayer::set_mode(char mode) {
    switch (mode) {
        case 'L': settings_.articulation = Articulation::legato; return;
        case 'N': settings_.articulation = Articulation::normal; return;
        case 'S': settings_.articulation = Articulation::staccato; return;
        case 'F': settings_.foreground = true; return;
        case 'B': settings_.foreground = false; return;
    }
    throw FatalError(kIllegalFunctionCall);
}

void MusicPlayer::play_reference(CommandReader& in, int depth) {
    const std::string& referenced = variables_.text_at(in.take_reference());
    // The statement itself is depth 0, so five references can nest and a sixth fails, which also
    // ends a text that names itself. Settings changed in a referenced text stay changed
    // afterwards.
    if (depth >= kMaxReferenceDepth) throw FatalError(kOutOfMemory);
    parse(referenced, depth + 1);
}

}  // namespace zym
