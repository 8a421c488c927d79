#include "services/raster.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "services/errors.hpp"
#include "services/glyphs.hpp"

namespace zym {

const std::array<Rgb, 16> kPalette{{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};

std::string number_text(double v) {
    std::string text;
    append_number_text(text, v);
    return text;
}

void append_number_text(std::string& text, double v) {
    text += v < 0 ? '-' : ' ';
    const double magnitude = std::fabs(v);
    char digits[32];
    if (magnitude == std::floor(magnitude) && magnitude <= 9999999.0) {
        // The game's coordinates, made into sprite prefixes many times a march step.
        text.append(digits, std::to_chars(digits, digits + sizeof digits, static_cast<long>(magnitude)).ptr);
    } else {
        // Fractions and very large values never reach the screen in the game; show
        // them with seven significant digits, as a single-precision number has.
        text.append(digits, static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%.7G", magnitude)));
    }
}

Raster::Raster(std::size_t flood_work_limit)
    : pixels_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0),
      flood_work_limit_(flood_work_limit) {}

int Raster::limit_colour(int colour) {
    if (colour < 0) throw FatalError(kIllegalFunctionCall);
    return colour > 15 ? 15 : colour;
}

std::vector<RowSpan> ChangedRows::spans() const {
    std::vector<RowSpan> runs;
    if (!any_) return runs;
    for (int y = 0; y < kScreenHeight; ++y) {
        if (!rows_[y]) continue;
        if (!runs.empty() && runs.back().end == y) ++runs.back().end;
        else runs.push_back({y, y + 1});
    }
    return runs;
}

void Raster::require_open() const {
    if (!open_) throw FatalError(kIllegalFunctionCall);
}

void Raster::set_pen(int x, int y) {
    pen_ = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

void Raster::open_screen() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    open_ = true;
    ++openings_;
    set_pen(kScreenWidth / 2, kScreenHeight / 2);
    colour_ = 15;
    row_ = column_ = 1;
    changed_.add(0, kScreenHeight, 0, kScreenWidth);
}

// The minor coordinate steps once the exact line is a quarter pixel past the current
// one; the end points are put in x order first, so the pixels do not depend on it. Only
// the steps whose major coordinate lies on the screen are walked: a line towards a point
// far away costs no more than one across the screen, with the same pixels.
void Raster::line_pixels(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    changed_.add_columns(x1, static_cast<std::int64_t>(x2) + 1);
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t a = std::llabs(static_cast<std::int64_t>(y2) - y1);
    const int s = y2 >= y1 ? 1 : -1;
    // The steps k of 0..last at which start + sign * k lies in 0..size-1.
    const auto on_screen = [](std::int64_t start, int sign, std::int64_t last, int size) {
        const std::int64_t from = sign > 0 ? -start : start - (size - 1), to = sign > 0 ? size - 1 - start : start;
        return std::pair{std::max<std::int64_t>(from, 0), std::min(to, last)};
    };
    // The minor step at major step k is (4 minor k + 3 major) / (4 major), rounded down;
    // it grows by at most one a step, so it is followed without dividing again.
    struct Minor {
        std::int64_t step, rest, per_step, whole;
        Minor(std::int64_t major, std::int64_t minor, std::int64_t k)
            : per_step(4 * minor), whole(4 * major) {
            const std::int64_t n = per_step * k + 3 * major;
            step = n / whole;
            rest = n % whole;
        }
        void next() {
            rest += per_step;
            if (rest >= whole) rest -= whole, ++step;
        }
    };
    if (a < dx) {
        const auto [first, last] = on_screen(x1, 1, dx, kScreenWidth);
        Minor y(dx, a, first);
        for (std::int64_t i = first; i <= last; ++i, y.next())
            plot(static_cast<int>(x1 + i), static_cast<int>(y1 + s * y.step), colour);
    } else if (a > 0) {
        const auto [first, last] = on_screen(y1, s, a, kScreenHeight);
        Minor x(a, dx, first);
        for (std::int64_t j = first; j <= last; ++j, x.next())
            plot(static_cast<int>(x1 + x.step), static_cast<int>(y1 + s * j), colour);
    } else {
        plot(x1, y1, colour);  // a single point
    }
}

void Raster::draw_line(int x1, int y1, int x2, int y2, int colour) {
    require_open();
    colour_ = limit_colour(colour);
    line_pixels(x1, y1, x2, y2, static_cast<std::uint8_t>(colour_));
    set_pen(x2, y2);
}

void Raster::draw_box(int x1, int y1, int x2, int y2, int colour) {
    require_open();
    colour_ = limit_colour(colour);
    const auto c = static_cast<std::uint8_t>(colour_);
    set_pen(x2, y2);
    // Corners off the screen are brought to its edge, so those edges still show.
    x1 = std::clamp(x1, 0, kScreenWidth - 1);
    x2 = std::clamp(x2, 0, kScreenWidth - 1);
    y1 = std::clamp(y1, 0, kScreenHeight - 1);
    y2 = std::clamp(y2, 0, kScreenHeight - 1);
    line_pixels(x1, y1, x2, y1, c);
    line_pixels(x2, y1, x2, y2, c);
    line_pixels(x2, y2, x1, y2, c);
    line_pixels(x1, y2, x1, y1, c);
}

void Raster::fill_box(int x1, int y1, int x2, int y2, int colour) {
    require_open();
    colour_ = limit_colour(colour);
    set_pen(x2, y2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, kScreenWidth - 1);
    y2 = std::min(y2, kScreenHeight - 1);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) pixels_[index(x, y)] = static_cast<std::uint8_t>(colour_);
    if (x1 <= x2) changed_.add(y1, y2 + 1, x1, x2 + 1);
}

void Raster::flood_fill(int x, int y, int paint, int border) {
    require_open();
    const auto p = static_cast<std::uint8_t>(limit_colour(paint));
    const auto b = static_cast<std::uint8_t>(limit_colour(border));
    set_pen(x, y);
    colour_ = p;
    if (!inside(x, y) || at(x, y) == b) return;

    struct Seed {
        std::int16_t x, y;
    };
    std::vector<Seed> work;
    work.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    bool first = true;
    while (!work.empty()) {
        const Seed seed = work.back();
        work.pop_back();
        const int sy = seed.y;
        if (at(seed.x, sy) == b) continue;  // painted over by an earlier run when p = b
        int left = seed.x, right = seed.x;
        while (left > 0 && at(left - 1, sy) != b) --left;
        while (right < kScreenWidth - 1 && at(right + 1, sy) != b) ++right;
        bool changed = false;
        for (int i = left; i <= right; ++i) {
            std::uint8_t& pixel = pixels_[index(i, sy)];
            if (pixel != p) {
                pixel = p;
                changed = true;
            }
        }
        if (changed) changed_.add(sy, sy + 1, left, right + 1);
        // A run that was already all paint colour stops there, except the first one.
        if (!changed && !first) continue;
        first = false;
        for (const int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= kScreenHeight) continue;
            for (int i = left; i <= right; ++i) {
                if (at(i, ny) == b || (i > left && at(i - 1, ny) != b)) continue;
                if (work.size() >= flood_work_limit_) throw FatalError(kOutOfMemory);
                work.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(ny)});
            }
        }
    }
}

void Raster::draw_circle(int cx, int cy, int radius, int colour) {
    require_open();
    colour_ = limit_colour(colour);
    const auto c = static_cast<std::uint8_t>(colour_);
    changed_.add_columns(static_cast<std::int64_t>(cx) - radius, static_cast<std::int64_t>(cx) + radius + 1);
    int x = 0, y = radius, d = 1 - radius;
    for (;;) {
        for (const auto& [px, py] : {std::pair{x, y}, std::pair{y, x}}) {
            plot(cx + px, cy + py, c);
            plot(cx - px, cy + py, c);
            plot(cx + px, cy - py, c);
            plot(cx - px, cy - py, c);
        }
        if (x >= y) break;
        if (d >= 0) {
            d += 2 - 2 * y;
            --y;
        }
        d += 2 * x + 3;
        ++x;
    }
    set_pen(cx, cy);
}

void Raster::set_text_cursor(int row, int column) {
    require_open();
    if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns)
        throw FatalError(kIllegalFunctionCall);
    row_ = row;
    column_ = column;
}

void Raster::put_char(unsigned char c) {
    // Past column 80 the text goes on at the start of the next row; the bottom row is
    // the last one written (the game's texts never get there).
    if (column_ > kTextColumns) {
        column_ = 1;
        row_ = std::min(row_ + 1, kTextRows);
    }
    const int left = (column_ - 1) * 8, top = (row_ - 1) * 16;
    const auto& glyph = kGlyphs[c];
    for (int gy = 0; gy < 16; ++gy)
        for (int gx = 0; gx < 8; ++gx)
            pixels_[index(left + gx, top + gy)] = (glyph[gy] >> (7 - gx)) & 1 ? 15 : 0;
    changed_.add(top, top + 16, left, left + 8);
    ++column_;
}

void Raster::write_text(std::string_view text) {
    require_open();
    for (const char c : text) put_char(static_cast<unsigned char>(c));
    column_ = 1;
    row_ = std::min(row_ + 1, kTextRows);
}

void Raster::write_number(double v) { write_text(number_text(v) + " "); }

}  // namespace zym
