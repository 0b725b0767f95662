// Mode 13h scaled for the terminal: the scaler with its precomputed spans and its one-to-one
// path against the plain one, pixel by pixel, that works out every target pixel's block anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/terminal/layout.h"
#include "pc/terminal/render.h"

namespace {

using namespace pc::display;

int distance2(Rgb a, Rgb b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The plain scaler: each target pixel's block worked out with divisions, every pixel weighed.
std::vector<Ink> plain_scale(const uint8_t* pixels, const pc::DacEntry* dac, int width, int height,
                             ColourDepth depth) {
    std::array<Rgb, 256> rgb;
    std::array<Ink, 256> palette;
    for (int i = 0; i < 256; ++i) {
        rgb[i] = {pc::widen_dac(dac[i][0]), pc::widen_dac(dac[i][1]), pc::widen_dac(dac[i][2])};
        palette[i] = ink_for_rgb(rgb[i], depth);
    }
    std::array<uint32_t, 256> count{};
    for (int i = 0; i < 64000; ++i) ++count[pixels[i]];
    const auto background =
        static_cast<uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
    const Rgb back = rgb[background];
    std::array<int, 256> contrast;
    for (int i = 0; i < 256; ++i) contrast[i] = distance2(rgb[i], back);
    std::vector<Ink> out(static_cast<size_t>(width) * height);
    for (int ty = 0; ty < height; ++ty) {
        int y0 = ty * 200 / height, y1 = std::max(y0 + 1, (ty + 1) * 200 / height);
        for (int tx = 0; tx < width; ++tx) {
            int x0 = tx * 320 / width, x1 = std::max(x0 + 1, (tx + 1) * 320 / width);
            uint8_t best = pixels[y0 * 320 + x0];
            int covered = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    covered += contrast[pixels[y * 320 + x]] > 0;
                    if (contrast[pixels[y * 320 + x]] > contrast[best]) best = pixels[y * 320 + x];
                }
            const int area = (y1 - y0) * (x1 - x0);
            const int strength = std::min(1000, 400 + 900 * covered / area);
            Ink& ink = out[static_cast<size_t>(ty) * width + tx];
            if (covered == 0 || strength == 1000) {
                ink = palette[best];
            } else {
                const Rgb c = rgb[best];
                auto mix = [&](uint8_t from, uint8_t to) {
                    return static_cast<uint8_t>(from + (to - from) * strength / 1000);
                };
                ink = ink_for_rgb({mix(back.r, c.r), mix(back.g, c.g), mix(back.b, c.b)}, depth);
            }
        }
    }
    return out;
}

TEST(TerminalScale, TheSameAsThePlainScalerAtEverySize) {
    std::vector<uint8_t> pixels(64000);
    uint32_t seed = 12345;
    for (int i = 0; i < 64000; ++i) {
        seed = seed * 1103515245 + 12345;
        // Mostly background, some lines and specks of a few colours.
        pixels[i] = (i % 320) % 37 == 0 || (i / 320) % 23 == 0 ? 15
                    : (seed >> 16) % 50 == 0                   ? (seed >> 8) % 256
                                                               : 0;
    }
    const std::array<pc::DacEntry, 256> dac = pc::standard_vga_palette();
    const std::array<std::array<int, 2>, 7> sizes = {
        {{320, 240}, {320, 200}, {266, 198}, {64, 48}, {160, 120}, {1, 2}, {319, 238}}};
    for (ColourDepth depth : {ColourDepth::rgb, ColourDepth::indexed256, ColourDepth::ansi16})
        for (auto [w, h] : sizes) {
            std::vector<Ink> inks;
            scale_pixels(pixels.data(), pixel_colours(dac.data(), depth),
                         background_of(pixels.data()), w, h, depth, inks);
            EXPECT_EQ(inks, plain_scale(pixels.data(), dac.data(), w, h, depth))
                << w << "x" << h << " depth " << int(depth);
        }
}

// Frames of a moving picture as orbits draws them (bodies on circles over black, two axes),
// with the other things that change a picture: the pointer, a notice, the DAC, the
// background, a text screen between, and refreshes where nothing changed.
struct Frames {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(64000);
    std::array<pc::DacEntry, 256> dac = pc::standard_vga_palette();
    std::array<uint8_t, 4000> text{};

    Frame frame(int n) {
        std::fill(pixels.begin(), pixels.end(), n >= 33 && n < 36 ? 7 : 0);
        // From frame 36 on the top grows row by row in another colour, which becomes the
        // background on the way.
        if (n >= 36) std::fill(pixels.begin(), pixels.begin() + 320 * (96 + 2 * (n - 36)), 1);
        for (int x = 0; x < 320; ++x) pixels[90 * 320 + x] = 8;
        for (int y = 0; y < 200; ++y) pixels[y * 320 + 160] = 8;
        const int t = n == 25 ? 24 : n;  // the same picture twice
        for (int b = 0; b < 12; ++b) {
            const double angle = t * (0.05 + b * 0.02) + b;
            const int cx = 160 + int((10 + b * 12) * std::cos(angle));
            const int cy = 90 + int((5 + b * 7) * std::sin(angle));
            for (int y = cy - 1 - b % 3; y < cy + 2; ++y)
                for (int x = cx - 1 - b % 4; x < cx + 2; ++x)
                    if (x >= 0 && x < 320 && y >= 0 && y < 200) pixels[y * 320 + x] = 32 + b;
        }
        if (n == 20) dac[32] = {63, 0, 0};
        Frame f;
        f.mode = n == 30 ? pc::kModeColourText : pc::kModeGraphics;
        f.text = text.data();
        f.pixels = pixels.data();
        f.dac = dac.data();
        f.pointer.shown = n >= 10 && n < 13;
        f.pointer.x = static_cast<int16_t>(300 + 2 * n);
        f.pointer.y = static_cast<int16_t>(100 - n);
        return f;
    }
};

TEST(TerminalScale, TheSameAsThePlainScalerOnFramesOfAMovingPicture) {
    Frames frames;
    for (auto [w, h] : std::array<std::array<int, 2>, 3>{{{266, 198}, {66, 48}, {320, 240}}})
        for (int n = 0; n < 44; ++n) {
            const Frame f = frames.frame(n);
            std::vector<Ink> inks;
            scale_pixels(f.pixels, pixel_colours(f.dac, ColourDepth::indexed256),
                         background_of(f.pixels), w, h, ColourDepth::indexed256, inks);
            ASSERT_EQ(inks, plain_scale(f.pixels, f.dac, w, h, ColourDepth::indexed256))
                << w << "x" << h << " frame " << n;
        }
}

}  // namespace
