// Frames like orbits' for the benchmarks of the displays and the capture: twelve 6x6 bodies on
// circles over black, two axes, every refresh changed.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pc/display/display.h"
#include "pc/video.h"

struct OrbitsLike {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(64000, 0);
    std::array<pc::DacEntry, 256> dac = pc::standard_vga_palette();

    // Draws frame `n` into `pixels` and returns it as a display is shown it.
    pc::display::Frame frame(int n) {
        std::fill(pixels.begin(), pixels.end(), 0);
        for (int x = 0; x < 320; ++x) pixels[90 * 320 + x] = 8;
        for (int y = 0; y < 200; ++y) pixels[y * 320 + 160] = 8;
        for (int b = 0; b < 12; ++b) {
            const double angle = n * (0.01 + b * 0.004) + b;
            const int cx = 160 + int((10 + b * 12) * std::cos(angle));
            const int cy = 90 + int((5 + b * 7) * std::sin(angle));
            for (int y = cy - 3; y < cy + 3; ++y)
                for (int x = cx - 3; x < cx + 3; ++x)
                    if (x >= 0 && x < 320 && y >= 0 && y < 200)
                        pixels[y * 320 + x] = uint8_t(32 + b);
        }
        pc::display::Frame f;
        f.mode = pc::kModeGraphics;
        f.pixels = pixels.data();
        f.dac = dac.data();
        f.refresh = uint64_t(n);
        return f;
    }
};
