#pragma once
// The two ways the program stops: a fatal run-time error with its report text,
// and an ordinary exit (quit key, window closed, end of a scripted run).
#include <stdexcept>
#include <string>

namespace zym {

// A run-time error of the program ("Illegal function call", "File not found", ...).
// what() is exactly the text the error report shows.
class FatalError : public std::runtime_error {
public:
    explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kTypeMismatch = "Type mismatch";
inline constexpr const char* kOutOfMemory = "Out of memory";

// Thrown to leave the program from anywhere on the game thread; caught only at the top.
struct ProgramExit {
    int status = 0;
};

}  // namespace zym
