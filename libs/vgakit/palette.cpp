// The kit's default palette: sixteen blocks of sixteen colours in the hue order of the text-mode
// colours (a grey, blue, green, cyan, red, magenta, brown, a grey; then the same lighter), each
// block at intensities of its own.
#include <array>
#include <cstdint>

#include "vgakit/screen_state.h"

namespace vgakit {

namespace {

using Block = std::array<uint8_t, 48>;

// A block in the hue order with dark intensity `low` (brown's green at `brown`) and the lighter
// half between `dim` and `high`.
constexpr Block HueBlock(uint8_t low, uint8_t brown, uint8_t dim, uint8_t high) {
    const uint8_t L = low, B = brown, D = dim, H = high;
    return {0, 0, 0, 0, 0, L, 0, L, 0, 0, L, L, L, 0, 0, L, 0, L, L, B, 0, L, L, L,
            D, D, D, D, D, H, D, H, D, D, H, H, H, D, D, H, D, H, H, H, D, H, H, H};
}

// Blocks 1, 7 and 15 hold the colours the kit's users rely on; the others follow the pattern.
constexpr Block kBlock1 = {0,  0,  0,  0,  0,  35, 0,  35, 0,  0,  35, 35, 35, 0,  0,  35,
                           0,  35, 35, 15, 0,  35, 35, 35, 14, 14, 14, 14, 14, 53, 14, 53,
                           14, 13, 53, 53, 53, 14, 14, 53, 14, 53, 53, 53, 14, 49, 49, 49};
constexpr Block kBlock7 = {28, 28, 28, 0,  0,  63, 0,  63, 0,  0,  63, 63, 63, 0,  0,  63,
                           0,  63, 63, 44, 0,  63, 63, 63, 44, 44, 44, 43, 43, 63, 50, 63,
                           51, 58, 63, 63, 63, 49, 49, 63, 56, 63, 63, 63, 59, 35, 35, 35};
constexpr Block kBlock15 = {63, 63, 63, 0,  0,  39, 0,  39, 0,  0,  39, 39, 39, 0,  0,  39,
                            0,  39, 39, 19, 0,  39, 39, 39, 18, 18, 18, 18, 18, 63, 18, 63,
                            18, 17, 63, 63, 63, 18, 18, 63, 18, 63, 63, 63, 16, 63, 63, 63};

constexpr std::array<uint8_t, 768> MakeDefaultPalette() {
    std::array<uint8_t, 768> palette{};
    for (int b = 0; b < 16; ++b) {
        Block block;
        if (b == 0) {
            block = HueBlock(42, 21, 21, 63);
        } else if (b == 1) {
            block = kBlock1;
        } else if (b == 7) {
            block = kBlock7;
        } else if (b == 15) {
            block = kBlock15;
        } else {
            const int low = 20 + 3 * b;
            const int high = low + 20 > 63 ? 63 : low + 20;
            block = HueBlock(uint8_t(low), uint8_t(low / 2), uint8_t(low * 2 / 5), uint8_t(high));
        }
        for (int i = 0; i < 48; ++i) palette[b * 48 + i] = block[i];
    }
    return palette;
}

}  // namespace

const std::array<uint8_t, 768> DefaultPalette = MakeDefaultPalette();

}  // namespace vgakit
