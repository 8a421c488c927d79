/*
 * Turns variables into three-byte references and back, and reads the signs, digits and references
 * inside a command string. A variable's identifier is its index in entries_, which is only
 * appended to, so references already handed out keep their meaning. Reading a number leaves a
 * reference as raw bytes; value_of looks the variable up later and so sees its value at that
 * moment. Malformed input ends in a FatalError.
 */
#include "services/references.hpp"

#include <cmath>

#include "services/errors.hpp"

namespace zym {

std::string VariableTable::make(std::uint8_t type, const void* variable) {
    std::size_t id = 0;
    while (id < entries_.size() && entries_[id].variable != variable) ++id;
    if (id == entries_.size()) {
        if (id > 0xFFFF) throw FatalError(kOutOfMemory);
        entries_.push_back({type, variable});
    }
    return {static_cast<char>(type), static_cast<char>(id & 0xFF), static_cast<char>(id >> 8)};
}

const VariableTable::Entry& VariableTable::resolve(std::string_view bytes) const {
    if (bytes.size() < kReferenceSize) throw FatalError(kIllegalFunctionCall);
    const auto type = static_cast<std::uint8_t>(bytes[0]);
    // The casts to unsigned keep bytes above 127 from sign-extending: 0x2C, 0x01 gives 44 + 256 =
    // 300.
    const std::size_t id = static_cast<std::uint8_t>(bytes[1]) | (static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[2])) << 8);
    if (type >= 9 || id >= entries_.size()) throw FatalError(kIllegalFunctionCall);
    // A type byte that is not the variable's own makes it a reference of the wrong type.
    if (entries_[id].type != type) throw FatalError(kTypeMismatch);
    return entries_[id];
}

const std::string& VariableTable::text_at(std::string_view bytes) const {
    const Entry& entry = resolve(bytes);
    if (entry.type != kTextType) throw FatalError(kTypeMismatch);
    return *static_cast<const std::string*>(entry.variable);
}

float VariableTable::number_at(std::string_view bytes) const {
    const Entry& entry = resolve(bytes);
    if (entry.type == kTextType) throw FatalError(kTypeMismatch);
    return *static_cast<const float*>(entry.variable);
}

bool CommandReader::number_follows() {
    const char c = peek();
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '=';
}

void CommandReader::expect(char c) {
    if (take() != c) throw FatalError(kIllegalFunctionCall);
}

std::string_view CommandReader::take_reference() {
    // Blanks are not skipped here, since an identifier byte may itself equal a blank (identifier
    // 32) or a tab.
    if (text_.size() - pos_ < VariableTable::kReferenceSize) throw FatalError(kIllegalFunctionCall);
    const std::string_view bytes = text_.substr(pos_, VariableTable::kReferenceSize);
    pos_ += VariableTable::kReferenceSize;
    return bytes;
}

WrittenNumber CommandReader::read_written_number() {
    WrittenNumber number;
    // Each "-" flips the sign, so "--5" is 5 and "-+5" is -5.
    for (char c = peek(); c == '+' || c == '-'; c = peek()) {
        if (c == '-') number.negative = !number.negative;
        ++pos_;
    }
    if (peek() == '=') {
        ++pos_;
        // This view points into the command text, which must outlive the number.
        number.reference = take_reference();
    } else {
        if (peek() < '0' || peek() > '9') throw FatalError(kIllegalFunctionCall);
        long value = 0;
        int digits = 0;
        for (char c = peek(); c >= '0' && c <= '9'; c = peek()) {
            ++pos_;
            value = value * 10 + (c - '0');
            // At most four digits while more text follows; a fifth only at the very end.
            if (++digits == 5) {
                // "12345" passes at the end of the text, but "12345;" fails.
                if (!only_blanks_left()) throw FatalError(kIllegalFunctionCall);
                break;
            }
        }
        if (value > 0xFFFF) throw FatalError(kIllegalFunctionCall);
        number.value = static_cast<int>(value);
    }
    if (peek() == ';') ++pos_;
    return number;
}

int VariableTable::value_of(const WrittenNumber& number) const {
    long value = number.value;
    if (!number.reference.empty()) {
        // NaN, the infinities and values beyond 16 bits have no whole number to give.
        const float variable = number_at(number.reference);
        // The negated test also catches NaN, for which every ordered comparison is false.
        if (!(std::fabs(variable) <= 65535.0f)) throw FatalError(kIllegalFunctionCall);
        // Halves round away from zero, before the written sign applies: -2.5 gives -3, and "-="
        // turns that into 3.
        value = std::lround(variable);
    }
    return static_cast<int>(number.negative ? -value : value);
}

}  // namespace zym
