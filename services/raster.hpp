#pragma once
// The 640 x 480, 16-colour screen: pixels, pen, drawing colour, text cells, and the
// primitives that draw on it. Everything written shows at once; nothing is buffered.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zym {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kTextRows = 30;
inline constexpr int kTextColumns = 80;

struct Rgb {
    std::uint8_t r, g, b;
};
// The fixed 16-colour palette, in 8-bit levels.
extern const std::array<Rgb, 16> kPalette;

// Rows (or columns) first..end-1 of the picture; empty when first == end.
struct Span {
    int first = 0, end = 0;
    bool empty() const { return first >= end; }
};
using RowSpan = Span;
using ColumnSpan = Span;

// The rows written since they were last taken, a flag each, and the columns written in
// any of them: a sprite at the top and one at the bottom are two short spans, not all
// the rows between them, and a sprite moving on the title is a few columns, not whole
// rows.
class ChangedRows {
public:
    void add(int from, int to, int left, int right) {  // rows from..to-1, columns left..right-1
        for (int y = from; y < to; ++y) add_row(y);
        add_columns(left, right);
    }
    // A row of a drawing that tells its columns once (add_columns), not at every pixel.
    void add_row(int y) {
        rows_[static_cast<std::size_t>(y)] = true;
        any_ = true;
    }
    // Columns left..right-1, wherever they lie: those on the screen count.
    void add_columns(std::int64_t left, std::int64_t right) {
        left_ = static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(left_, left), 0));
        right_ = static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(right_, right), kScreenWidth));
    }
    bool empty() const { return !any_; }
    // The runs of changed rows, top to bottom.
    std::vector<RowSpan> spans() const;
    // The columns written, in whichever rows.
    ColumnSpan columns() const { return {left_, right_}; }

private:
    std::array<bool, kScreenHeight> rows_{};
    int left_ = kScreenWidth, right_ = 0;
    bool any_ = false;
};

struct Point {
    std::int16_t x = 0, y = 0;
};

// Text of a number: a blank (or "-") and the digits, as used for the panel figures
// and for coordinates inside draw strings; or that text put at the end of `text`.
std::string number_text(double v);
void append_number_text(std::string& text, double v);

class Raster {
public:
    // Largest number of runs waiting in a flood fill before it stops with "Out of memory".
    // A fill pushes at most one run per pixel it paints and one more per run it paints,
    // so twice the screen is room for any fill of the whole screen, however dotted.
    static constexpr std::size_t kFloodWorkLimit = 2 * static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

    explicit Raster(std::size_t flood_work_limit = kFloodWorkLimit);

    void open_screen();
    bool is_open() const { return open_; }
    // How often the screen has been opened: the draw strings reset their own state then.
    unsigned openings() const { return openings_; }

    void draw_line(int x1, int y1, int x2, int y2, int colour);
    void draw_box(int x1, int y1, int x2, int y2, int colour);
    void fill_box(int x1, int y1, int x2, int y2, int colour);
    void flood_fill(int x, int y, int paint, int border);
    void draw_circle(int cx, int cy, int radius, int colour);

    void set_text_cursor(int row, int column);
    void write_text(std::string_view text);
    void write_number(double v);

    Point pen() const { return pen_; }
    void set_pen(int x, int y);
    int drawing_colour() const { return colour_; }
    void set_drawing_colour(int colour) { colour_ = limit_colour(colour); }
    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }

    std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The rows written since the last call, so a back end converts and shows only those.
    ChangedRows take_changed_rows() { return std::exchange(changed_, ChangedRows{}); }
    bool rows_changed() const { return !changed_.empty(); }

    // Colours above 15 are taken as 15.
    static int limit_colour(int colour);

private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>(y) * kScreenWidth + x; }
    static bool inside(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }
    void require_open() const;
    // One pixel of a line or a circle, which tells its columns itself.
    void plot(int x, int y, std::uint8_t colour) {
        if (!inside(x, y)) return;
        pixels_[index(x, y)] = colour;
        changed_.add_row(y);
    }
    void line_pixels(int x1, int y1, int x2, int y2, std::uint8_t colour);
    void put_char(unsigned char c);

    std::vector<std::uint8_t> pixels_;
    std::size_t flood_work_limit_;
    bool open_ = false;
    unsigned openings_ = 0;
    Point pen_{};
    int colour_ = 15;
    int row_ = 1, column_ = 1;
    ChangedRows changed_;
};

}  // namespace zym
