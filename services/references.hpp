#pragma once
// Text and number variables that draw and music strings can name. A string refers to a
// variable with three bytes: a type byte (3 a text, 4 a single-precision number) and
// the variable's 16-bit identifier, low byte first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zym {

// A number as a string writes it: digits, or "=" and the reference of a numeric
// variable, whose value is read only when the number is used.
struct WrittenNumber {
    int value = 0;                // the digits' value
    bool negative = false;        // an odd number of "-" before it
    std::string_view reference;   // the variable's reference bytes; empty for digits
};

class VariableTable {
public:
    static constexpr std::uint8_t kTextType = 3;
    static constexpr std::uint8_t kSingleType = 4;
    static constexpr std::size_t kReferenceSize = 3;

    // The reference bytes for a variable; the variable must outlive the table's use.
    std::string reference(const std::string& text) { return make(kTextType, &text); }
    std::string reference(const float& number) { return make(kSingleType, &number); }

    // The variable named by the reference at the start of `bytes`: a text for "X",
    // a number for "=". Throws the run-time error for a short, damaged or wrong reference.
    const std::string& text_at(std::string_view bytes) const;
    float number_at(std::string_view bytes) const;
    // What a number written in a string stands for now.
    int value_of(const WrittenNumber& number) const;

private:
    struct Entry {
        std::uint8_t type;
        const void* variable;
    };
    std::string make(std::uint8_t type, const void* variable);
    const Entry& resolve(std::string_view bytes) const;

    std::vector<Entry> entries_;
};

// Reads the commands and numbers of a draw or music string: blanks and tabs are skipped
// wherever they stand, letters are read as capitals.
class CommandReader {
public:
    CommandReader(std::string_view text, const VariableTable& variables)
        : text_(text), variables_(variables) {}

    bool at_end() {
        skip_blanks();
        return pos_ >= text_.size();
    }
    // The next character as a capital (0 at the end), without taking it.
    char peek() {
        skip_blanks();
        return pos_ < text_.size() ? upper(text_[pos_]) : '\0';
    }
    char take() {
        const char c = peek();
        if (pos_ < text_.size()) ++pos_;
        return c;
    }
    // True when a number stands next: a digit, a sign or "=".
    bool number_follows();
    // The number that stands next; "Illegal function call" when there is none.
    int read_number() { return variables_.value_of(read_written_number()); }
    // The same, as written: the text is read, the variable is not.
    WrittenNumber read_written_number();
    // Requires the given character next.
    void expect(char c);
    // The three bytes of a variable reference, taken as they stand (they are binary).
    std::string_view take_reference();
    const VariableTable& variables() const { return variables_; }

private:
    static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
    void skip_blanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    bool only_blanks_left() {
        skip_blanks();
        return pos_ >= text_.size();
    }

    std::string_view text_;
    const VariableTable& variables_;
    std::size_t pos_ = 0;
};

}  // namespace zym
