#include "pc/terminal/sixel.h"

#include <algorithm>
#include <array>
#include <vector>

namespace pc::display {

namespace {

void append_number(std::string& out, int v) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (n > 0) out += digits[--n];
}

// Appends `count` sixels `c`, run-length coded where that is shorter.
void append_run(std::string& out, char c, int count) {
    if (count > 3) {
        out += '!';
        append_number(out, count);
        out += c;
    } else {
        out.append(static_cast<size_t>(count), c);
    }
}

}  // namespace

SixelPlace sixel_place(int columns, int rows, int cell_width, int cell_height) {
    // The last row stays free: a terminal puts its cursor below an image, and one that ends on
    // the last row would scroll the screen.
    const int area_width = std::max(columns, 1) * cell_width;
    const int area_height = std::max(rows - 1, 1) * cell_height;
    const int width = std::max(4, std::min(area_width, area_height * 4 / 3) & ~3);
    const int height = width * 3 / 4;
    const int used_columns = (width + cell_width - 1) / cell_width;
    const int used_rows = (height + cell_height - 1) / cell_height;
    return {std::max(0, (columns - used_columns) / 2), std::max(0, (rows - used_rows) / 2), width,
            height};
}

void append_sixel(std::string& out, const uint8_t* pixels, const DacEntry* dac, int width,
                  int height) {
    std::vector<int> xs(static_cast<size_t>(width)), ys(static_cast<size_t>(height));
    for (int x = 0; x < width; ++x) xs[x] = x * kGraphicsWidth / width;
    for (int y = 0; y < height; ++y) ys[y] = y * kGraphicsHeight / height;
    std::array<bool, 256> used{};
    for (int i = 0; i < kGraphicsWidth * kGraphicsHeight; ++i) used[pixels[i]] = true;

    // DCS: pixel aspect 1:1 (P1 0 with raster attributes), untouched where no sixel is set.
    out += "\x1bP0;1q\"1;1;";
    append_number(out, width);
    out += ';';
    append_number(out, height);
    for (int c = 0; c < 256; ++c) {
        if (!used[c]) continue;
        out += '#';
        append_number(out, c);
        out += ";2";
        for (int k = 0; k < 3; ++k) {
            out += ';';
            append_number(out, ((dac[c][k] & 63) * 100 + 31) / 63);
        }
    }
    // Band by band, six rows each: per colour in the band, a row of sixels of its bits.
    std::vector<uint8_t> bits;
    std::array<int, 256> slot;
    std::vector<uint8_t> colours;
    for (int top = 0; top < height; top += 6) {
        const int band = std::min(6, height - top);
        slot.fill(-1);
        colours.clear();
        bits.clear();
        for (int k = 0; k < band; ++k) {
            const uint8_t* row = pixels + ys[top + k] * kGraphicsWidth;
            for (int x = 0; x < width; ++x) {
                const uint8_t c = row[xs[x]];
                if (slot[c] < 0) {
                    slot[c] = static_cast<int>(colours.size());
                    colours.push_back(c);
                    bits.resize(bits.size() + static_cast<size_t>(width), 0);
                }
                bits[static_cast<size_t>(slot[c]) * width + x] |= static_cast<uint8_t>(1 << k);
            }
        }
        for (size_t i = 0; i < colours.size(); ++i) {
            if (i > 0) out += '$';
            out += '#';
            append_number(out, colours[i]);
            const uint8_t* line = bits.data() + i * width;
            // Trailing empty sixels are left out.
            int end = width;
            while (end > 0 && line[end - 1] == 0) --end;
            for (int x = 0; x < end;) {
                int run = 1;
                while (x + run < end && line[x + run] == line[x]) ++run;
                append_run(out, static_cast<char>('?' + line[x]), run);
                x += run;
            }
        }
        out += '-';
    }
    out += "\x1b\\";
}

}  // namespace pc::display
