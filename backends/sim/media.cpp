/*
 * Encodes pictures as PNG and sound as WAV, and writes the bytes to disk. Both picture encoders
 * lay out rows of filter byte and pixels, which are then compressed and wrapped in chunks. Sound
 * can instead be streamed: a header with zero sizes goes out first, samples follow, and closing
 * goes back to write the real sizes over it. Failures to open, write or close a file become
 * exceptions naming the path, and a file that had been opened is removed if it is still a regular
 * file.
 */
#include "backends/sim/media.hpp"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace zym {

namespace {

void put32be(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
// Appends the low `bytes` bytes of `v`, lowest first: 16 in 2 bytes gives 10 00 in hex.
void put_le(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The length counts the data alone, while the CRC covers the type and the data, so `start` is
// taken after the length. `type` must have at least four characters.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32be(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32be(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A PNG of `rows`: each row a filter byte 0 and its pixels, compressed with zlib.
std::vector<std::uint8_t> png_of(int width, int height, std::uint8_t colour_type, const std::vector<std::uint8_t>& rows) {
    // Going in, this is the room in `packed`; compress2 sets it to the bytes used, to which the
    // buffer is then cut.
    uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, rows.data(), static_cast<uLong>(rows.size()), 9) != Z_OK)
        throw std::runtime_error("cannot compress the picture");
    packed.resize(packed_size);

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32be(header, static_cast<std::uint32_t>(width));
    put32be(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, colour_type, 0, 0, 0});  // 8 bits a channel, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

// A write to `path` failed with `error`: what it left there is removed, so nothing half
// written stays behind, and the failure is reported. Only a file is removed: the outputs
// are files or new names when the run begins, and whatever took a name's place since stays.
[[noreturn]] void write_failed(const std::string& path, int error) {
    const std::string reason = std::strerror(error);
    std::error_code ignored;
    // A symbolic link is not followed, so it does not count as a regular file and stays. The error
    // code keeps a failed look from throwing in place of the write's own failure.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored))) std::remove(path.c_str());
    throw std::runtime_error("cannot write " + path + ": " + reason);
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Raster& raster) {
    std::vector<std::uint8_t> rows;
    rows.reserve(static_cast<std::size_t>(kScreenHeight) * (1 + 3 * kScreenWidth));
    for (int y = 0; y < kScreenHeight; ++y) {
        rows.push_back(0);
        for (int x = 0; x < kScreenWidth; ++x) {
            const Rgb c = kPalette[raster.at(x, y)];
            rows.insert(rows.end(), {c.r, c.g, c.b});
        }
    }
    return png_of(kScreenWidth, kScreenHeight, 2, rows);
}

// `rgba` must hold width * height * 4 bytes, as the size is not checked here: row y is copied from
// byte y * stride.
std::vector<std::uint8_t> encode_png_rgba(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> rows;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), rgba.begin() + y * stride, rgba.begin() + (y + 1) * stride);
    }
    return png_of(width, height, 6, rows);
}

std::vector<std::uint8_t> wav_header(std::uint64_t samples, int sample_rate) {
    // The sizes are 32-bit fields: a longer stream says the largest size they hold.
    const auto data_bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(samples * 2, 0xFFFFFFFFu - 36));
    std::vector<std::uint8_t> wav{'R', 'I', 'F', 'F'};
    // The 36 counts what follows this field before the samples: 4 for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's head. One second at 48000 Hz has 96000 data bytes, so 96036
    // goes here. The cap above keeps this sum within 32 bits.
    put_le(wav, 36 + data_bytes, 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_le(wav, 16, 4);
    put_le(wav, 1, 2);                                        // PCM
    put_le(wav, 1, 2);                                        // mono
    put_le(wav, static_cast<std::uint32_t>(sample_rate), 4);
    put_le(wav, static_cast<std::uint32_t>(sample_rate) * 2, 4);  // bytes per second
    put_le(wav, 2, 2);                                        // bytes per frame
    put_le(wav, 16, 2);                                       // bits per sample
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put_le(wav, data_bytes, 4);
    return wav;
}

WavWriter::WavWriter(const std::string& path, int sample_rate)
    : path_(path), sample_rate_(sample_rate), file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) fail();
    const std::vector<std::uint8_t> header = wav_header(0, sample_rate_);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) fail();
}

// Only closes the file: without an earlier close(), the header still says there are no samples.
WavWriter::~WavWriter() {
    if (file_) std::fclose(file_);
}

// errno is saved before fclose can change it. Clearing `file_` makes a later write, close or
// destruction do nothing. When the file never opened, nothing is removed.
void WavWriter::fail() {
    const int error = errno;
    if (file_) {
        std::fclose(std::exchange(file_, nullptr));
        write_failed(path_, error);
    }
    throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(error));
}

void WavWriter::write(const std::int16_t* samples, std::size_t count) {
    if (!file_) return;
    // Holds 4096 samples, so 10000 go out as 4096, 4096 and 1808. Bytes are split by hand to be
    // little-endian on any machine: -2 becomes FE FF.
    std::uint8_t bytes[8192];
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(count - done, sizeof bytes / 2);
        for (std::size_t i = 0; i < n; ++i) {
            const auto v = static_cast<std::uint16_t>(samples[done + i]);
            bytes[2 * i] = static_cast<std::uint8_t>(v);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
        }
        if (std::fwrite(bytes, 1, 2 * n, file_) != 2 * n) fail();
        done += n;
    }
    samples_ += count;
}

void WavWriter::close() {
    if (!file_) return;
    const std::vector<std::uint8_t> header = wav_header(samples_, sample_rate_);
    // The new header is as long as the first, so it replaces it exactly and leaves the samples
    // alone.
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), file_) != header.size())
        fail();
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    // Not fail(), which would find `file_` already null and leave the file behind.
    if (!closed) write_failed(path_, errno);
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Kept because fclose may change errno; fclose's own error is reported only when the write
    // itself succeeded.
    const int error = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) write_failed(path, written ? errno : error);
}

}  // namespace zym
