#pragma once
// The 8 x 16 character glyphs of code page 437, one byte a row, high bit leftmost.
// The table is made at build time from the system's console font.
#include <array>
#include <cstdint>

namespace zym {
extern const std::array<std::array<std::uint8_t, 16>, 256> kGlyphs;
}
