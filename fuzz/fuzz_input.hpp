#pragma once
// How the fuzz inputs are read: "|"-separated parts, the first the text under test and
// the others the text variables it may refer to. No draw or music command uses "|", and
// the few variables here never have an identifier with that byte in it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zym::fuzz {

inline std::vector<std::string> split_input(const std::uint8_t* data, std::size_t size, std::size_t parts) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '|' && out.size() < parts)
            out.emplace_back();
        else
            out.back() += static_cast<char>(data[i]);
    }
    out.resize(parts);
    return out;
}

// Numbers a "=" reference can meet, sound and unsound.
inline constexpr float kNumbers[] = {0.0f, 7.0f, -3.0f, 2.5f, 65535.0f, 65536.0f, -70000.0f, 1e9f, 3e38f,
                                     __builtin_nanf(""), __builtin_inff(), -__builtin_inff()};

}  // namespace zym::fuzz
