#pragma once
// Files of the virtual machine's picture and sound: the raster as a 640 x 480 RGB PNG
// in the palette's 8-bit colours, and the sound as 48000 Hz mono 16-bit PCM WAV. Any
// RGBA picture (the icon) can be written as a PNG too.
#include <cstdint>
#include <string>
#include <vector>

#include "services/raster.hpp"

namespace zym {

std::vector<std::uint8_t> encode_png(const Raster& raster);
// Any picture of 8-bit RGBA pixels, rows top down.
std::vector<std::uint8_t> encode_png_rgba(int width, int height, const std::vector<std::uint8_t>& rgba);
std::vector<std::uint8_t> encode_wav(const std::vector<std::int16_t>& samples, int sample_rate);

// Writes the bytes to `path`; throws std::runtime_error naming the file on failure.
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace zym
