// Software sharp scaling against the plain two-pass way: enlarge by whole factors, then take a
// linear sample of that for every output pixel.
#include "pc/display/window_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace pc::display;

// The plain way, in floating point: the enlarged picture sampled at each output pixel's centre.
std::vector<uint32_t> two_passes(const Picture& p, const uint32_t colours[256], int w, int h) {
    const int kx = std::max(1, (w + p.width - 1) / p.width);
    const int ky = std::max(1, (h + p.height - 1) / p.height);
    const int ew = p.width * kx, eh = p.height * ky;
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, ew - 1);
        y = std::clamp(y, 0, eh - 1);
        return colours[p.pixels[size_t(y / ky) * p.width + x / kx]];
    };
    std::vector<uint32_t> out(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const double v = (y + 0.5) * eh / h - 0.5;
        const int y0 = int(std::floor(v));
        const double fy = v - y0;
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5) * ew / w - 0.5;
            const int x0 = int(std::floor(u));
            const double fx = u - x0;
            uint32_t c = 0xFF000000u;
            for (int shift : {0, 8, 16}) {
                auto ch = [&](int xx, int yy) { return double(texel(xx, yy) >> shift & 0xFF); };
                const double top = ch(x0, y0) * (1 - fx) + ch(x0 + 1, y0) * fx;
                const double bottom = ch(x0, y0 + 1) * (1 - fx) + ch(x0 + 1, y0 + 1) * fx;
                c |= uint32_t(std::lround(top * (1 - fy) + bottom * fy)) << shift;
            }
            out[size_t(y) * w + x] = c;
        }
    }
    return out;
}

TEST(WindowScale, OneStepMatchesEnlargingThenSmoothing) {
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | uint32_t(i * 37 & 255) << 16 | uint32_t(i * 91 & 255) << 8 |
                     uint32_t(255 - i);
    const struct {
        int in_w, in_h, out_w, out_h;
    } cases[] = {{320, 200, 640, 480},
                 {720, 400, 640, 480},
                 {320, 200, 1440, 1080},
                 {720, 400, 333, 250},
                 {320, 200, 320, 200}};
    for (const auto& c : cases) {
        Picture p{c.in_w, c.in_h, std::vector<uint8_t>(size_t(c.in_w) * c.in_h), {}};
        for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = uint8_t(i * 7 + i / 13);
        std::vector<uint32_t> got(size_t(c.out_w) * c.out_h);
        sharp_scale(p, colours, c.out_w, c.out_h, got.data(), c.out_w);
        const std::vector<uint32_t> want = two_passes(p, colours, c.out_w, c.out_h);
        int worst = 0;
        for (size_t i = 0; i < got.size(); ++i)
            for (int shift : {0, 8, 16, 24})
                worst = std::max(
                    worst, std::abs(int(got[i] >> shift & 0xFF) - int(want[i] >> shift & 0xFF)));
        EXPECT_LE(worst, 2) << c.in_w << "x" << c.in_h << " to " << c.out_w << "x" << c.out_h;
    }
}

// At whole factors every output pixel is one source pixel: the blocks stay sharp.
TEST(WindowScale, WholeFactorsMixNothing) {
    for (const Tap& t : sharp_taps(320, 640)) EXPECT_EQ(t.weight, 0);
    const std::vector<Tap> down = sharp_taps(200, 480);  // enlarged 3x to 600, then to 480
    int mixed = 0;
    for (const Tap& t : down) mixed += t.weight != 0;
    EXPECT_GT(mixed, 0);
    EXPECT_LT(mixed, 480 / 2);  // only where a block edge falls inside an output pixel
    EXPECT_EQ(down.front(), (Tap{0, 0, 0}));
    EXPECT_EQ(down.back(), (Tap{199, 199, 0}));
}

}  // namespace
