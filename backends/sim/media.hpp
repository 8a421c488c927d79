#pragma once
// Files of the virtual machine's picture and sound: the raster as a 640 x 480 RGB PNG
// in the palette's 8-bit colours, and the sound as 48000 Hz mono 16-bit PCM WAV. Any
// RGBA picture (the icon) can be written as a PNG too.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "services/raster.hpp"

namespace zym {

std::vector<std::uint8_t> encode_png(const Raster& raster);
// Any picture of 8-bit RGBA pixels, rows top down.
std::vector<std::uint8_t> encode_png_rgba(int width, int height, const std::vector<std::uint8_t>& rgba);
// The 44-byte header of a WAV file of `samples` samples.
std::vector<std::uint8_t> wav_header(std::uint64_t samples, int sample_rate);

// Writes a WAV file as the sound comes, so memory stays flat however long the run;
// the header gets its sizes at close. Throws std::runtime_error naming the file.
class WavWriter {
public:
    WavWriter(const std::string& path, int sample_rate);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    void write(const std::int16_t* samples, std::size_t count);
    void close();

private:
    [[noreturn]] void fail();

    std::string path_;
    int sample_rate_;
    std::FILE* file_;
    std::uint64_t samples_ = 0;
};

// Writes the bytes to `path`; throws std::runtime_error naming the file on failure.
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace zym
