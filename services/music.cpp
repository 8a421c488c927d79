#include "services/music.hpp"

#include <algorithm>

#include "services/errors.hpp"

namespace zym {

namespace {

constexpr std::array<unsigned, 12> kOctaveSix{4186, 4435, 4699, 4978, 5274, 5588,
                                              5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of each note letter A..G.
constexpr std::array<int, 7> kLetterSemitone{10, 12, 1, 3, 5, 6, 8};

std::uint16_t ticks_of(long units) { return static_cast<std::uint16_t>(std::min(65535L, units + units / 2)); }

void require(bool ok) {
    if (!ok) throw FatalError(kIllegalFunctionCall);
}

}  // namespace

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
    while (!try_append(element)) {
        start_ticker_if_idle();  // a full queue drains only while the ticker runs
        // Nothing leaves the queue before the sounding element's last tick.
        platform_.wait_for_ticks(ticks_to_change());
        traps_.collect_keys();
    }
    if (element.tone) appended_tone_ = true;
}

void MusicPlayer::tick() {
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
    while (tones_waiting() >= 2 || ticks_left() >= 2) {
        // The test cannot change before the count reaches 1 or the next element starts.
        platform_.wait_for_ticks(std::max(1, ticks_left() - 1));
        traps_.collect_keys();
    }
}

void MusicPlayer::play_music(std::string_view text) {
    appended_tone_ = false;
    parse(text, 0);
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
    switch (settings_.articulation) {
        case Articulation::legato: break;
        case Articulation::normal: tone = units * 7 / 8; silence = units / 8; break;
        case Articulation::staccato: tone = units * 3 / 4; silence = units / 4; break;
    }
    append({true, ticks_of(std::max(tone, 1L)), static_cast<std::uint16_t>(pitch_of(octave, semitone))});
    if (silence > 0) append({false, ticks_of(silence), 0});
}

void MusicPlayer::rest(int length, int dots) {
    append({true, ticks_of(units_of(length, dots)), 0});
}

void MusicPlayer::parse(std::string_view text, int depth) {
    CommandReader in(text, variables_);
    while (!in.at_end()) {
        const char command = in.take();
        switch (command) {
            case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': {
                int semitone = kLetterSemitone[command - 'A'];
                const char suffix = in.peek();
                if (suffix == '#' || suffix == '+' || suffix == '-') {
                    in.take();
                    const int shifted = semitone + (suffix == '-' ? -1 : 1);
                    // B sharp, C flat, E sharp and F flat leave the octave or name no key.
                    require(shifted >= 1 && shifted <= 12 && !(command == 'E' && suffix != '-') &&
                            !(command == 'F' && suffix == '-'));
                    semitone = shifted;
                }
                int length = settings_.length;
                const char next = in.peek();
                if ((next >= '0' && next <= '9') || next == '=') {
                    const int n = in.read_number();
                    require(n >= 0 && n <= 64);
                    if (n > 0) length = n;
                }
                note(settings_.octave, semitone, length, read_dots(in));
                break;
            }
            case 'N': {
                const int n = in.read_number();
                require(n >= 0 && n <= 84);
                if (n == 0)
                    rest(settings_.length, 0);
                else
                    note((n - 1) / 12, (n - 1) % 12 + 1, settings_.length, 0);
                break;
            }
            case 'P': {
                const int n = in.read_number();
                require(n >= 0 && n <= 64);
                const int dots = read_dots(in);
                if (n > 0) rest(n, dots);
                break;
            }
            case 'O': {
                const int n = in.read_number();
                require(n >= 0 && n <= 6);
                settings_.octave = n;
                break;
            }
            case 'L': {
                const int n = in.read_number();
                require(n >= 1 && n <= 64);
                settings_.length = n;
                break;
            }
            case 'T': {
                const int n = in.read_number();
                require(n >= 32 && n <= 255);
                settings_.tempo = n;
                break;
            }
            case '<': settings_.octave = std::max(0, settings_.octave - 1); break;
            case '>': settings_.octave = std::min(6, settings_.octave + 1); break;
            case 'M':
                switch (in.take()) {
                    case 'L': settings_.articulation = Articulation::legato; break;
                    case 'N': settings_.articulation = Articulation::normal; break;
                    case 'S': settings_.articulation = Articulation::staccato; break;
                    case 'F': settings_.foreground = true; break;
                    case 'B': settings_.foreground = false; break;
                    default: throw FatalError(kIllegalFunctionCall);
                }
                break;
            case 'X': {
                const std::string& referenced = variables_.text_at(in.take_reference());
                if (depth >= kMaxReferenceDepth) throw FatalError(kOutOfMemory);
                parse(referenced, depth + 1);
                break;
            }
            default: throw FatalError(kIllegalFunctionCall);
        }
    }
}

}  // namespace zym
