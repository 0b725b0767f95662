// The last pass of a picture shown at a size that is not a whole multiple of its own.
#include "pc/scale/area_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace pc::display;

double linear(uint32_t c, int channel) {
    const double v = (c >> 8 * channel & 0xFF) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// A text screen filled with ▒ in light grey on black: in each 9-pixel cell a checkerboard over
// the first eight columns, the ninth dark.
Picture shaded_desktop() {
    Picture p{720, 400, std::vector<uint8_t>(720 * 400), {}};
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 720; ++x) p.pixels[size_t(y) * 720 + x] = x % 9 < 8 && (x + y) % 2;
    return p;
}

const uint32_t kGrey[256] = {0xFF000000u, 0xFFAAAAAAu};

TEST(AreaScale, AShadedDesktopShowsNoColumnPatternAtAnySize) {
    const Picture p = shaded_desktop();
    const double lit = linear(kGrey[1], 0);
    for (const auto& [w, h] : {std::pair{640, 480}, {800, 600}, {1000, 750}}) {
        std::vector<uint32_t> out(size_t(w) * h);
        AreaScaler().draw(p, kGrey, w, h, out.data(), w);
        // Every output column that covers only the checkerboard's columns is as bright, as the
        // eye sees light, as half the lit grey: no bars where pixels happen to line up.
        for (int x = 0; x < w; ++x) {
            const double from = double(x) * 720 / w, to = double(x + 1) * 720 / w;
            if (int(from) / 9 != int(std::ceil(to) - 1) / 9 ||
                std::ceil(to) - 1 >= 8 + int(from) / 9 * 9)
                continue;
            double sum = 0;
            for (int y = 0; y < h; ++y) sum += linear(out[size_t(y) * w + x], 0);
            EXPECT_NEAR(sum / h, lit / 2, lit * 0.02) << w << "x" << h << ", column " << x;
        }
    }
}

TEST(AreaScale, WholeFactorsAndOneColourMixNothing) {
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | uint32_t(i * 37 & 255) << 16 | uint32_t(i * 91 & 255) << 8 |
                     uint32_t(255 - i);
    Picture p{320, 200, std::vector<uint8_t>(320 * 200), {}};
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = uint8_t(i * 7 + i / 13);
    std::vector<uint32_t> out(960 * 600);
    AreaScaler().draw(p, colours, 960, 600, out.data(), 960);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 960; ++x)
            ASSERT_EQ(out[size_t(y) * 960 + x], colours[p.pixels[size_t(y / 3) * 320 + x / 3]])
                << x << "," << y;
    // A picture of one colour stays that colour at any size, every colour of the 256.
    for (int c = 0; c < 256; ++c) {
        Picture flat{7, 5, std::vector<uint8_t>(35, uint8_t(c)), {}};
        std::vector<uint32_t> small(13 * 3);
        AreaScaler().draw(flat, colours, 13, 3, small.data(), 13);
        for (uint32_t v : small) ASSERT_EQ(v, colours[c]) << c;
    }
}

TEST(AreaScale, AFractionalEnlargementKeepsPixelsSharp) {
    // Mode 13h at 960x720: three times across, 3.6 times down. Rows are pure copies of a source
    // row but where a block edge falls inside one, and that one is a mix of the two beside it.
    const uint32_t colours[256] = {0xFF000000u, 0xFFFFFFFFu};
    Picture p{320, 200, std::vector<uint8_t>(320 * 200), {}};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) p.pixels[size_t(y) * 320 + x] = (x + y) % 2;
    std::vector<uint32_t> out(960 * 720);
    AreaScaler().draw(p, colours, 960, 720, out.data(), 960);
    int pure = 0;
    for (int y = 0; y < 720; ++y) {
        const uint32_t v = out[size_t(y) * 960];
        pure += v == colours[0] || v == colours[1];
    }
    EXPECT_EQ(pure, 720 - 160);  // one mixed row for each of the 160 edges inside a row
    for (const auto& [in, n] : {std::pair{720, 640}, {200, 720}, {400, 750}, {7, 3}}) {
        const AreaAxis a = area_axis(in, n);
        for (int i = 0; i < n; ++i) {
            int sum = 0;
            for (int k = 0; k < a.count[size_t(i)]; ++k)
                sum += a.weight[a.tap[size_t(i)] + size_t(k)];
            ASSERT_EQ(sum, 256) << in << " to " << n << ", pixel " << i;
        }
    }
}

TEST(AreaScale, OnlyTheRowsTakingFromAChangedRowAreDrawnAgain) {
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | uint32_t(i) * 0x010203u;
    Picture p{320, 200, std::vector<uint8_t>(320 * 200), {}};
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = uint8_t(i * 7 + i / 13);
    AreaScaler scaler;
    std::vector<uint32_t> kept(960 * 720);
    scaler.draw(p, colours, 960, 720, kept.data(), 960);
    // Rows 10 and 11 change: at 3.6 output rows a row, output rows 36 to 43 take from them.
    std::vector<bool> changed(200, false);
    for (int y : {10, 11}) {
        changed[size_t(y)] = true;
        for (int x = 0; x < 320; ++x) p.pixels[size_t(y) * 320 + x] ^= 0x55;
    }
    const std::vector<RowSpan> drawn =
        scaler.draw(p, colours, 960, 720, kept.data(), 960, &changed);
    EXPECT_EQ(drawn, (std::vector<RowSpan>{{36, 44}}));
    std::vector<uint32_t> whole(960 * 720);
    AreaScaler().draw(p, colours, 960, 720, whole.data(), 960);
    EXPECT_EQ(kept, whole);
}

}  // namespace
