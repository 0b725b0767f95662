// Mode 13h as sixels: the place of the picture and the image's bytes, read back.
#include "pc/terminal/sixel.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace pc::display;

// Decodes a sixel image of the kind append_sixel writes into colour indexes (-1 where unset).
std::vector<int> decode(const std::string& s, int width, int height) {
    // Starting from -1 lets a pixel that the image never paints fail the comparison, since palette
    // indexes are not negative.
    std::vector<int> out(static_cast<size_t>(width) * height, -1);
    size_t at = s.find('q') + 1;
    int colour = 0, x = 0, top = 0;
    // Reads digits at the shared position `at` and leaves it on the first other character. With no
    // digit there it gives 0 and does not move.
    auto number = [&]() {
        int v = 0;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') v = v * 10 + (s[at++] - '0');
        return v;
    };
    while (at < s.size() && s[at] != '\x1b') {
        const char c = s[at++];
        if (c == '"') {
            // The four raster attributes are read and dropped. Only the first three have a
            // separator after them, so `at` moves one further just for those.
            for (int k = 0; k < 4; ++k) number(), at += k < 3;
        } else if (c == '#') {
            colour = number();
            if (s[at] == ';') {  // a colour definition
                while (s[at] == ';') ++at, number();
            }
        } else if (c == '$') {
            x = 0;
        } else if (c == '-') {
            x = 0;
            // A band is six pixels high. '$' goes back to the left edge of the same band, so that
            // another colour can be laid into it, while '-' also goes down to the next.
            top += 6;
        } else {
            int run = 1;
            char sixel = c;
            // A repeat such as "!14~" paints 14 columns. '~' - '?' is 63, all six bits set, and
            // bit 0 is the band's top pixel.
            if (c == '!') run = number(), sixel = s[at++];
            for (int r = 0; r < run; ++r, ++x)
                for (int k = 0; k < 6; ++k)
                    if ((sixel - '?') >> k & 1)
                        out[static_cast<size_t>(top + k) * width + x] = colour;
        }
    }
    return out;
}

TEST(TerminalSixel, PlaceIsTheLargest4To3OnTheCellGrid) {
    // xterm's 6x13 cells, 80x24: 480x299 pixels above the last row hold 396x297.
    SixelPlace p = sixel_place(80, 24, 6, 13);
    // 23 rows of 13 pixels give 299; 299 / 3 = 99 units of 4:3 make 396x297. That is 66 columns of
    // 6 pixels, centred at (80 - 66) / 2 = 7.
    EXPECT_EQ((std::array{p.column, p.row, p.width, p.height}), (std::array{7, 0, 396, 297}));
    p = sixel_place(200, 31, 10, 20);
    EXPECT_EQ((std::array{p.width, p.height}), (std::array{800, 600}));
    EXPECT_EQ(p.column, (200 - 80) / 2);
}

TEST(TerminalSixel, EveryPixelOfTheImageIsTheMachinesPixelItFallsIn) {
    std::vector<uint8_t> pixels(64000);
    // Blocks 40 pixels wide give 0 to 7, and the line number modulo 7 adds 0 to 48, so
    // neighbouring lines and blocks differ and a shifted or badly scaled picture shows.
    for (int i = 0; i < 64000; ++i)
        pixels[i] = static_cast<uint8_t>((i % 320) / 40 + (i / 320) % 7 * 8);
    const std::array<pc::DacEntry, 256> dac = pc::standard_vga_palette();
    // The sizes cover the picture unscaled, enlarged and reduced.
    for (auto [w, h] : {std::array{320, 200}, std::array{640, 480}, std::array{100, 75}}) {
        std::string s;
        append_sixel(s, pixels.data(), dac.data(), w, h);
        ASSERT_TRUE(s.starts_with("\x1bP0;1q\"1;1;" + std::to_string(w) + ";" + std::to_string(h)));
        ASSERT_TRUE(s.ends_with("\x1b\\"));
        const std::vector<int> image = decode(s, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(image[static_cast<size_t>(y) * w + x],
                          pixels[y * 200 / h * 320 + x * 320 / w])
                    << w << "x" << h << " at " << x << "," << y;
    }
}

}  // namespace
