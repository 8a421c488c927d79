#pragma once
// The draw-string interpreter: a pen that moves over the screen drawing lines behind it,
// changes colour, flood-fills and runs other draw strings held in text variables.
// Each text is read into its commands once and kept while it is drawn again and again:
// only the variables its numbers and "X" name are looked at every time.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/raster.hpp"
#include "services/references.hpp"

namespace zym {

class DrawStrings {
public:
    // Deepest nesting of "X" before the program stops with "Out of stack space".
    static constexpr int kMaxNesting = 256;

    DrawStrings(Raster& raster, const VariableTable& variables) : raster_(raster), variables_(variables) {}

    // Runs one draw string from its first character to its last.
    void run_draw_string(std::string_view text);

    // Texts kept read at most; more, and they are read again as they come.
    static constexpr std::size_t kKeptTexts = 256;

private:
    // One command as the text gives it. A text that cannot be read to its end ends in a
    // command of letter 0: the numbers read before the fault are used (a variable that
    // cannot be is the error then), and "Illegal function call" follows.
    struct Command {
        char letter = 0;
        bool relative = false;   // "M" with a sign
        int count = 0;           // numbers written
        WrittenNumber numbers[2];
        std::string_view text;   // "X": the text variable's reference
    };
    using Commands = std::vector<Command>;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    const Commands& commands(std::string_view text, int depth);
    // Reads `text` into `commands`: a text that cannot be read to its end ends in a
    // command of letter 0.
    void read(std::string_view text, Commands& commands) const;
    void read_until_fault(std::string_view text, Commands& commands) const;
    void run(std::string_view text, int depth);
    void execute(const Command& command, int depth);
    int number(const Command& command, int i, int absent) const;
    void move_by(int dx, int dy);  // a relative move: scaled and rotated
    void move_to(int x, int y);

    Raster& raster_;
    const VariableTable& variables_;
    bool no_draw_ = false;
    bool no_update_ = false;
    int scale_ = 0;      // 0: none; else relative moves are multiplied by scale / 4
    int angle_ = 0;      // degrees, counter-clockwise on the screen
    unsigned openings_ = 0;  // the raster's openings when scale and angle were last reset
    // The texts read, each a key that its commands' views point into: the ones run by
    // "X" (the shapes, the same time after time), and the last one run itself (most
    // are made anew for each draw, a sprite's place written into them).
    std::unordered_map<std::string, Commands, TextHash, std::equal_to<>> read_;
    std::string last_;
    Commands last_commands_;
};

}  // namespace zym
