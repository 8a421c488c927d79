/*
 * Runs draw strings in two stages: the text is split into commands, which are kept for reuse, and
 * the commands are then executed against the raster. Variables are read at execution, so kept
 * commands follow their changing values. An X command runs another text one level deeper through
 * the same path. The pen and the colour live in the raster, scale and angle last from one string
 * to the next, and the blind and no-update flags last for one move.
 */
#include "services/draw_string.hpp"

#include <cmath>
#include <cstdint>

#include "services/errors.hpp"

namespace zym {

void DrawStrings::run_draw_string(std::string_view text) {
    if (!raster_.is_open()) throw FatalError(kIllegalFunctionCall);
    if (raster_.openings() != openings_) {
        // A newly opened screen starts without scale and rotation.
        openings_ = raster_.openings();
        scale_ = angle_ = 0;
    }
    // A B or N at the end of an earlier string, or one cut short by an error, must not affect this
    // one.
    no_draw_ = no_update_ = false;
    // Emptied between strings only: the commands of the running ones must stay.
    if (read_.size() >= kKeptTexts) read_.clear();
    run(text, 0);
}

// Top-level texts share one slot, while those run by X go into a map. The map may grow while outer
// levels still walk their commands, which works because an unordered_map keeps references to its
// elements valid on insertion.
const DrawStrings::Commands& DrawStrings::commands(std::string_view text, int depth) {
    if (depth == 0) {
        if (text != last_) {
            last_commands_.clear();  // never left pointing into another text
            last_ = text;
            try {
                read(last_, last_commands_);
            } catch (...) {
                last_.clear();  // the empty text, whose commands are none indeed
                throw;
            }
        }
        return last_commands_;
    }
    if (const auto found = read_.find(text); found != read_.end()) return found->second;
    // The text is copied into the key first and read from there, because the commands keep views
    // into it.
    const auto kept = read_.emplace(std::string(text), Commands{}).first;
    try {
        read(kept->first, kept->second);
    } catch (...) {
        read_.erase(kept);
        throw;
    }
    return kept->second;
}

void DrawStrings::read(std::string_view text, Commands& commands) const {
    commands.clear();
    try {
        read_until_fault(text, commands);
    } catch (const FatalError&) {
        // The command was appended before it was read, so the last one is the one at fault.
        // Marking it defers the error to execution: "R5Q" draws its line before it fails.
        commands.back().letter = 0;
    }
}

// Each command is read where it is kept (a fault leaves it there, read as far as it
// went), and nothing here needs undoing: the page's WebAssembly then calls the reader
// directly, not through its exception trampolines.
void DrawStrings::read_until_fault(std::string_view text, Commands& commands) const {
    CommandReader in(text, variables_);
    while (!in.at_end()) {
        Command& command = commands.emplace_back();
        // The right side is evaluated first, so a number that fails to read is not counted.
        const auto number = [&] { command.numbers[command.count++] = in.read_written_number(); };
        command.letter = in.take();
        switch (command.letter) {
            case 'U': case 'D': case 'L': case 'R': case 'E': case 'F': case 'G': case 'H':
                if (in.number_follows()) number();
                break;
            case 'M': {
                // Only the sign right after the letter makes the move relative.
                const char first = in.peek();
                command.relative = first == '+' || first == '-';
                number();
                in.expect(',');
                number();
                break;
            }
            case 'B': case 'N': break;
            case 'C': case 'S': case 'A': number(); break;
            case 'P': number(); in.expect(','); number(); break;
            case 'T': in.expect('A'); number(); break;
            case 'X': command.text = in.take_reference(); break;
            default: throw FatalError(kIllegalFunctionCall);
        }
    }
}

int DrawStrings::number(const Command& command, int i, int absent) const {
    return i < command.count ? variables_.value_of(command.numbers[i]) : absent;
}

// Both flags serve one move and are then cleared. Commands that do not move leave them set, so in
// "BC4R5" the B still applies to R5.
void DrawStrings::move_to(int x, int y) {
    const Point pen = raster_.pen();
    if (!no_draw_) raster_.draw_line(pen.x, pen.y, x, y, raster_.drawing_colour());
    raster_.set_pen(no_update_ ? pen.x : x, no_update_ ? pen.y : y);
    no_draw_ = no_update_ = false;
}

void DrawStrings::move_by(int dx, int dy) {
    // Scaling comes before rotation and truncates toward zero: with scale 6 a distance of 5
    // becomes 30 / 4 = 7. Scale 4 changes nothing.
    if (scale_ != 0) {
        // In 64 bits: a 16-bit distance times 255 must not overflow on the way.
        dx = static_cast<int>(static_cast<std::int64_t>(dx) * scale_ / 4);
        dy = static_cast<int>(static_cast<std::int64_t>(dy) * scale_ / 4);
    }
    if (angle_ != 0) {
        // Counter-clockwise as the player sees it, with y growing downward.
        const double radians = angle_ * 3.14159265358979323846 / 180.0;
        const double c = std::cos(radians), s = std::sin(radians);
        // At 90 degrees c is about 0 and s is 1, so (10, 0) becomes (0, -10): right turns into up.
        const double rx = dx * c + dy * s, ry = -dx * s + dy * c;
        dx = static_cast<int>(std::lround(rx));
        dy = static_cast<int>(std::lround(ry));
    }
    const Point pen = raster_.pen();
    move_to(pen.x + dx, pen.y + dy);
}

void DrawStrings::run(std::string_view text, int depth) {
    // The first text has depth 0, so the deepest allowed level is 255; a text that runs itself
    // ends here.
    if (depth >= kMaxNesting) throw FatalError("Out of stack space");
    for (const Command& command : commands(text, depth)) execute(command, depth);
}

void DrawStrings::execute(const Command& command, int depth) {
    switch (command.letter) {
        case 'U': move_by(0, -number(command, 0, 1)); break;
        case 'D': move_by(0, number(command, 0, 1)); break;
        case 'L': move_by(-number(command, 0, 1), 0); break;
        case 'R': move_by(number(command, 0, 1), 0); break;
        case 'E': { const int n = number(command, 0, 1); move_by(n, -n); break; }
        case 'F': { const int n = number(command, 0, 1); move_by(n, n); break; }
        case 'G': { const int n = number(command, 0, 1); move_by(-n, n); break; }
        case 'H': { const int n = number(command, 0, 1); move_by(-n, -n); break; }
        case 'M': {
            const int x = number(command, 0, 0);
            const int y = number(command, 1, 0);
            // Only relative moves are scaled and rotated; absolute coordinates are used as given.
            if (command.relative)
                move_by(x, y);
            else
                move_to(x, y);
            break;
        }
        case 'B': no_draw_ = true; break;
        case 'N': no_update_ = true; break;
        // The low byte alone counts: 256 becomes 0 and -1 becomes 255.
        case 'C': raster_.set_drawing_colour(number(command, 0, 0) & 0xFF); break;
        case 'P': {
            const int paint = number(command, 0, 0) & 0xFF;
            const int border = number(command, 1, 0) & 0xFF;
            const Point pen = raster_.pen();
            raster_.flood_fill(pen.x, pen.y, paint, border);
            break;
        }
        case 'S': {
            const int n = number(command, 0, 0);
            if (n < 1 || n > 255) throw FatalError(kIllegalFunctionCall);
            scale_ = n;
            break;
        }
        case 'A': {
            const int n = number(command, 0, 0);
            if (n < 0 || n > 3) throw FatalError(kIllegalFunctionCall);
            // Shares angle_ with TA, so the later of the two commands holds.
            angle_ = 90 * n;
            break;
        }
        case 'T': {
            const int n = number(command, 0, 0);
            if (n < -360 || n > 360) throw FatalError(kIllegalFunctionCall);
            angle_ = n;
            break;
        }
        case 'X': run(variables_.text_at(command.text), depth + 1); break;
        default:
            for (int i = 0; i < command.count; ++i) number(command, i, 0);
            throw FatalError(kIllegalFunctionCall);
    }
}

}  // namespace zym
