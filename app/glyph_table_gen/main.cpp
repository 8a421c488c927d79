// Build-time tool: turns a PSF1 console font (gzip-compressed) into the C++ glyph table
// of the 8 x 16 text cells. Usage: glyph_table_gen FONT.psf.gz OUTPUT.cpp
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.psf.gz OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    gzFile in = gzopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<unsigned char> data;
    unsigned char buffer[4096];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
    gzclose(in);
    // PSF1: magic 0x36 0x04, a mode byte, the glyph height, then the glyphs in code order.
    if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04 || data[3] != 16 ||
        data.size() < 4 + 256 * 16) {
        std::fprintf(stderr, "%s: %s is not an 8 x 16 PSF1 font\n", argv[0], argv[1]);
        return 1;
    }
    std::ofstream out(argv[2]);
    out << "// Made at build time from " << argv[1] << "; do not edit.\n"
        << "#include \"services/glyphs.hpp\"\n\nnamespace zym {\n"
        << "const std::array<std::array<std::uint8_t, 16>, 256> kGlyphs{{\n";
    for (int c = 0; c < 256; ++c) {
        out << "    {{";
        for (int row = 0; row < 16; ++row) out << (row ? "," : "") << int(data[4 + c * 16 + row]);
        out << "}},\n";
    }
    out << "}};\n}  // namespace zym\n";
    return out ? 0 : 1;
}
