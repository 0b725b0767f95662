#include "pc/terminal/layout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "pc/cp437.h"
#include "pc/display/picture.h"
#include "pc/video.h"

namespace pc::display {

namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';

// Half-block pixels are about square, so the PC monitor's 4:3 is 320 cells wide and 240 pixel
// rows (120 cells) high at full size.
constexpr int kFullWidth = 320, kFullHeight = 240;

TermCell blank_cell(ColourDepth depth) {
    return {U' ', {ink_for_pc_colour(7, depth), ink_for_pc_colour(0, depth), false}};
}

void compose_notice(TermPicture& p, std::string_view program) {
    const std::string lines[2] = {
        std::string(program) + " needs " + std::to_string(kScreenColumns) + "x" +
            std::to_string(kScreenRows),
        "this terminal is " + std::to_string(p.columns) + "x" + std::to_string(p.rows)};
    p.width =
        std::min<int>(p.columns, static_cast<int>(std::max(lines[0].size(), lines[1].size())));
    p.height = std::min(p.rows, 2);
    p.left = (p.columns - p.width) / 2;
    p.top = std::max(0, (p.rows - 2) / 2);
    p.cells.assign(static_cast<size_t>(p.width) * p.height, p.margin);
    for (int row = 0; row < p.height; ++row) {
        const std::string& text = lines[row];
        const int length = std::min<int>(static_cast<int>(text.size()), p.columns);
        const int column = (p.columns - length) / 2 - p.left;
        for (int i = 0; i < length; ++i)
            p.cells[static_cast<size_t>(row) * p.width + column + i].glyph =
                static_cast<unsigned char>(text[i]);
    }
}

CursorShape cursor_shape(const Frame::Cursor& cursor, bool mono) {
    if (!cursor.visible()) return CursorShape::hidden;
    // Scan lines of a character cell as the BIOS counts them for the cursor.
    int cell_lines = mono ? 14 : 8;
    return (cursor.start & 0x1F) < cell_lines / 2 ? CursorShape::block : CursorShape::underline;
}

void compose_text(TermPicture& p, const Frame& frame, ColourDepth depth) {
    const bool mono = frame.mode == kModeMonoText;
    std::array<Style, 256> styles;
    for (int a = 0; a < 256; ++a) styles[a] = attribute_style(static_cast<uint8_t>(a), depth, mono);
    const int left = (p.columns - kScreenColumns) / 2, top = (p.rows - kScreenRows) / 2;
    p.left = left;
    p.top = top;
    p.width = kScreenColumns;
    p.height = kScreenRows;
    p.cells.resize(static_cast<size_t>(kScreenColumns) * kScreenRows);
    for (int i = 0; i < kScreenColumns * kScreenRows; ++i)
        p.cells[i] = {cp437_to_unicode(frame.text[2 * i]), styles[frame.text[2 * i + 1]]};
    if (frame.pointer.shown) {
        int x = std::clamp(frame.pointer.x / 8, 0, kScreenColumns - 1);
        int y = std::clamp(frame.pointer.y / 8, 0, kScreenRows - 1);
        Style& s = p.cells[static_cast<size_t>(y) * kScreenColumns + x].style;
        std::swap(s.fg, s.bg);
    }
    if (frame.cursor.column < kScreenColumns && frame.cursor.row < kScreenRows) {
        p.cursor = {cursor_shape(frame.cursor, mono), left + frame.cursor.column,
                    top + frame.cursor.row};
    }
    // With the PC's cursor hidden, the host's waits on the selection, where screen readers
    // look.
    if (p.cursor.shape == CursorShape::hidden && frame.selection.marked)
        p.cursor = {CursorShape::hidden, left + frame.selection.column, top + frame.selection.row,
                    true};
}

int distance2(Rgb a, Rgb b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// Where target pixel i of `size` starts among `source` of the machine's: it covers them up to
// where pixel i + 1 starts, and at least the one it falls in.
std::vector<int> starts(int source, int size) {
    std::vector<int> first(static_cast<size_t>(size) + 1);
    for (int i = 0; i <= size; ++i) first[i] = i * source / size;
    return first;
}

constexpr uint64_t kEachByte = 0x0101010101010101ull;

// One bit for each of the 320 columns of a band of rows.
using Columns = std::array<uint64_t, kGraphicsWidth / 64>;

// The columns where rows y0 to y1 of `pixels` hold an index other than `index`: the rows are
// merged eight pixels at a time, and only the eights where any differs are looked into.
Columns columns_not_of(const uint8_t* pixels, int y0, int y1, uint8_t index) {
    constexpr int kEights = kGraphicsWidth / 8;
    const uint64_t same = index * kEachByte;
    std::array<uint64_t, kEights> differs{};
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = pixels + y * kGraphicsWidth;
        for (int e = 0; e < kEights; ++e) {
            uint64_t eight;
            std::memcpy(&eight, row + 8 * e, 8);
            differs[e] |= eight ^ same;
        }
    }
    Columns marked{};
    for (int e = 0; e < kEights; ++e) {
        if (differs[e] == 0) continue;
        for (int k = 0; k < 8; ++k)
            if ((differs[e] >> (8 * k)) & 0xFF)
                marked[(8 * e + k) / 64] |= uint64_t{1} << ((8 * e + k) % 64);
    }
    return marked;
}

// The ink of the block of columns x0 to x1 and rows y0 to y1: of its pixels, the one that
// stands out most from the background `back`, as strongly as they cover it.
Ink weigh_block(const uint8_t* pixels, int x0, int x1, int y0, int y1,
                const std::array<int, 256>& contrast, const PixelColours& colours, Rgb back,
                ColourDepth depth) {
    uint8_t best = pixels[y0 * kGraphicsWidth + x0];
    const int area = (y1 - y0) * (x1 - x0);
    if (area == 1) return colours.ink[best];
    int covered = 0, most = contrast[best];
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = pixels + y * kGraphicsWidth;
        for (int x = x0; x < x1; ++x) {
            const int c = contrast[row[x]];
            covered += c > 0;
            if (c > most) most = c, best = row[x];
        }
    }
    // Strength in thousandths: 400 for a lone pixel, full from two thirds covered on.
    const int strength = std::min(1000, 400 + 900 * covered / area);
    if (covered == 0 || strength == 1000) return colours.ink[best];
    const Rgb c = colours.rgb[best];
    auto mix = [&](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(from + (to - from) * strength / 1000);
    };
    return ink_for_rgb({mix(back.r, c.r), mix(back.g, c.g), mix(back.b, c.b)}, depth);
}

using ColourCounts = std::array<uint32_t, 256>;

// Counts the colours of mode 13h's `pixels`: eight at a time where they are one colour, as
// most of a picture is its background.
ColourCounts count_colours(const uint8_t* pixels) {
    // In four tallies where they differ, so that a run is not one long chain of increments of
    // one counter.
    std::array<ColourCounts, 4> tally{};
    for (int i = 0; i < kGraphicsWidth * kGraphicsHeight; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, pixels + i, 8);
        if (eight == (eight & 0xFF) * kEachByte) {
            tally[0][eight & 0xFF] += 8;
        } else {
            for (int k = 0; k < 8; ++k) ++tally[k & 3][pixels[i + k]];
        }
    }
    ColourCounts counts;
    for (int c = 0; c < 256; ++c) counts[c] = tally[0][c] + tally[1][c] + tally[2][c] + tally[3][c];
    return counts;
}

uint8_t most_common(const ColourCounts& counts) {
    return static_cast<uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// Below full size a target pixel covers several of the machine's, at it or above one.
bool scales_down(int width, int height) {
    return width < kGraphicsWidth || height < kGraphicsHeight;
}

}  // namespace

PixelColours pixel_colours(const DacEntry* dac, ColourDepth depth) {
    PixelColours c;
    for (int i = 0; i < 256; ++i) {
        c.rgb[i] = {widen_dac(dac[i][0]), widen_dac(dac[i][1]), widen_dac(dac[i][2])};
        c.ink[i] = ink_for_rgb(c.rgb[i], depth);
    }
    return c;
}

uint8_t background_of(const uint8_t* pixels) {
    return most_common(count_colours(pixels));
}

void scale_pixels(const uint8_t* pixels, const PixelColours& colours, uint8_t background, int width,
                  int height, ColourDepth depth, std::vector<Ink>& out) {
    const std::array<Ink, 256>& palette = colours.ink;
    const std::vector<int> xs = starts(kGraphicsWidth, width), ys = starts(kGraphicsHeight, height);
    out.resize(static_cast<size_t>(width) * height);
    // At full size and scaled up every target pixel shows one of the machine's.
    if (!scales_down(width, height)) {
        for (int ty = 0; ty < height; ++ty) {
            const uint8_t* row = pixels + ys[ty] * kGraphicsWidth;
            Ink* ink = out.data() + static_cast<size_t>(ty) * width;
            for (int tx = 0; tx < width; ++tx) ink[tx] = palette[row[xs[tx]]];
        }
        return;
    }
    // Scaling down keeps one-pixel lines visible: each target pixel shows, of the pixels it
    // covers, the one that stands out most from the picture's background (its most common
    // colour), as strongly as they cover it, but never below 40 % of that colour, so that a
    // lone line in a block still shows where a plain average would all but lose it.
    const Rgb back = colours.rgb[background];
    std::array<int, 256> contrast;
    for (int i = 0; i < 256; ++i) contrast[i] = distance2(colours.rgb[i], back);
    // Scaled down, the columns of each target pixel are its own: a block all in the
    // background's own index shows the background, so a band of rows is filled with it and
    // only the blocks over the columns marked as holding anything else are weighed.
    std::array<int, kGraphicsWidth> target_of;
    for (int tx = 0; tx < width; ++tx)
        for (int x = xs[tx]; x < std::max(xs[tx] + 1, xs[tx + 1]); ++x) target_of[x] = tx;
    const Ink background_ink = palette[background];
    for (int ty = 0; ty < height; ++ty) {
        Ink* ink = out.data() + static_cast<size_t>(ty) * width;
        const int y0 = ys[ty], y1 = std::max(y0 + 1, ys[ty + 1]);
        std::fill(ink, ink + width, background_ink);
        const Columns other = columns_not_of(pixels, y0, y1, background);
        int done = -1;
        for (int word = 0; word < static_cast<int>(other.size()); ++word) {
            for (uint64_t bits = other[word]; bits != 0; bits &= bits - 1) {
                const int tx = target_of[word * 64 + std::countr_zero(bits)];
                if (tx == done) continue;
                done = tx;
                const int x0 = xs[tx], x1 = std::max(x0 + 1, xs[tx + 1]);
                ink[tx] = weigh_block(pixels, x0, x1, y0, y1, contrast, colours, back, depth);
            }
        }
    }
}

GraphicsPlace graphics_place(int columns, int rows) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const int width = std::min({kFullWidth, columns, rows * 2 * 4 / 3});
    const int height = std::clamp((width * 3 / 4) & ~1, 2, kFullHeight);
    return {(columns - width) / 2, (rows - height / 2) / 2, width, height};
}

namespace {

void compose_graphics(TermPicture& p, const Frame& frame, ColourDepth depth) {
    const GraphicsPlace g = graphics_place(p.columns, p.rows);
    // The driver's arrow is part of the picture, and so scaled with it.
    std::vector<uint8_t> pointed;
    const uint8_t* pixels = frame.pixels;
    if (frame.pointer.shown) {
        pointed.assign(frame.pixels, frame.pixels + kGraphicsBytes);
        draw_arrow(pointed.data(), frame.pointer.x, frame.pointer.y);
        pixels = pointed.data();
    }
    const uint8_t background = scales_down(g.width, g.height) ? background_of(pixels) : 0;
    std::vector<Ink> inks;
    scale_pixels(pixels, pixel_colours(frame.dac, depth), background, g.width, g.height, depth,
                 inks);
    p.left = g.column;
    p.top = g.row;
    p.width = g.width;
    p.height = g.height / 2;
    p.cells.resize(static_cast<size_t>(p.width) * p.height);
    for (int cy = 0; cy < p.height; ++cy) {
        const Ink* upper = inks.data() + static_cast<size_t>(2 * cy) * g.width;
        const Ink* lower = upper + g.width;
        TermCell* cell = p.cells.data() + static_cast<size_t>(cy) * p.width;
        for (int x = 0; x < g.width; ++x, ++cell) {
            cell->glyph = upper[x] == lower[x] ? U' ' : kUpperHalfBlock;
            cell->style = {upper[x], lower[x], false};
        }
    }
}

}  // namespace

TermPicture compose(const Frame& frame, int columns, int rows, ColourDepth depth,
                    std::string_view program, std::string_view notice) {
    TermPicture p;
    p.columns = std::max(columns, 1);
    p.rows = std::max(rows, 1);
    p.margin = blank_cell(depth);
    if (frame.mode == kModeGraphics)
        compose_graphics(p, frame, depth);
    else if (p.columns >= kScreenColumns && p.rows >= kScreenRows)
        compose_text(p, frame, depth);
    else
        compose_notice(p, program);
    if (!notice.empty()) overlay_notice(p, notice);
    return p;
}

std::string full_picture_notice(std::string_view program) {
    return std::string(program) + ": a terminal of " + std::to_string(kFullWidth) + "x" +
           std::to_string(kFullHeight / 2) + " shows the whole picture";
}

void overlay_notice(TermPicture& p, std::string_view text) {
    if (p.height == 0) return;
    const int length = std::min<int>(static_cast<int>(text.size()), p.width);
    const int start = (p.width - length) / 2;
    const Style style{p.margin.style.bg, p.margin.style.fg, false};
    for (int i = 0; i < length; ++i)
        p.cells[start + i] = {static_cast<unsigned char>(text[i]), style};
}

PointerSpot pointer_at(uint8_t mode, int columns, int rows, int column, int row) {
    if (mode == kModeGraphics) {
        const GraphicsPlace g = graphics_place(columns, rows);
        int tx = std::clamp(column - g.column, 0, g.width - 1);
        int ty = std::clamp((row - g.row) * 2, 0, g.height - 1);
        // The middle of the pixels the cell's upper half covers.
        int x = (2 * tx + 1) * kGraphicsWidth / (2 * g.width);
        int y = (2 * ty + 1) * kGraphicsHeight / (2 * g.height);
        return {static_cast<int16_t>(x * 2), static_cast<int16_t>(y)};
    }
    int x = std::clamp(column - (columns - kScreenColumns) / 2, 0, kScreenColumns - 1);
    int y = std::clamp(row - (rows - kScreenRows) / 2, 0, kScreenRows - 1);
    return {static_cast<int16_t>(x * 8), static_cast<int16_t>(y * 8)};
}

}  // namespace pc::display
