#include "pc/display/area_scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace pc::display {

namespace {

// sRGB to linear light in 16 bits, and back through a table over every 16-bit value, so that a
// colour mixed only with itself comes back exactly.
struct Gamma {
    std::array<uint16_t, 256> linear{};
    std::vector<uint8_t> encoded = std::vector<uint8_t>(65536);
    Gamma() {
        auto to_linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        for (int i = 0; i < 256; ++i)
            linear[size_t(i)] = uint16_t(std::lround(to_linear(i / 255.0) * 65535));
        // Each value encodes as the nearest level: the midpoints between levels in linear light.
        int level = 0;
        for (int v = 0; v < 65536; ++v) {
            while (level < 255 && v * 2 >= linear[size_t(level)] + linear[size_t(level) + 1])
                ++level;
            encoded[size_t(v)] = uint8_t(level);
        }
    }
};

const Gamma& gamma() {
    static const Gamma g;
    return g;
}

}  // namespace

AreaAxis area_axis(int in, int out) {
    AreaAxis a;
    if (in <= 0 || out <= 0) return a;
    a.first.resize(size_t(out));
    a.tap.resize(size_t(out));
    a.count.resize(size_t(out));
    for (int i = 0; i < out; ++i) {
        // Output pixel i covers [i * in, (i + 1) * in) and source pixel j [j * out, (j + 1) *
        // out), both in 1/out-ths of a source pixel.
        const int64_t from = int64_t{i} * in, to = from + in;
        const int64_t j0 = from / out, j1 = (to - 1) / out;
        a.first[size_t(i)] = uint32_t(j0);
        a.tap[size_t(i)] = uint32_t(a.weight.size());
        a.count[size_t(i)] = uint16_t(j1 - j0 + 1);
        // Shares rounded by their running sum, so that they add up to exactly 256.
        int64_t covered = 0;
        int given = 0;
        for (int64_t j = j0; j <= j1; ++j) {
            covered += std::min(to, (j + 1) * out) - std::max(from, j * out);
            const int upto = int((covered * 256 + in / 2) / in);
            a.weight.push_back(uint16_t(upto - given));
            given = upto;
        }
    }
    return a;
}

void area_scale(const Picture& picture, const uint32_t colours[256], int out_w, int out_h,
                uint32_t* out, int out_pitch) {
    if (picture.width <= 0 || picture.height <= 0 || out_w <= 0 || out_h <= 0) return;
    const Gamma& g = gamma();
    const AreaAxis across = area_axis(picture.width, out_w);
    const AreaAxis down = area_axis(picture.height, out_h);
    std::array<std::array<uint16_t, 3>, 256> linear{};
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            linear[size_t(i)][size_t(c)] = g.linear[colours[i] >> 8 * c & 0xFF];
    // Each source row scaled across once, in linear light.
    std::vector<uint16_t> rows(size_t(picture.height) * out_w * 3);
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* in = &picture.pixels[size_t(y) * picture.width];
        uint16_t* r = &rows[size_t(y) * out_w * 3];
        for (int x = 0; x < out_w; ++x) {
            const uint32_t first = across.first[size_t(x)], tap = across.tap[size_t(x)];
            uint32_t sum[3] = {0, 0, 0};
            for (uint32_t k = 0; k < across.count[size_t(x)]; ++k) {
                const auto& c = linear[in[first + k]];
                const uint32_t w = across.weight[tap + k];
                for (int ch = 0; ch < 3; ++ch) sum[ch] += c[size_t(ch)] * w;
            }
            for (int ch = 0; ch < 3; ++ch) r[x * 3 + ch] = uint16_t(sum[ch] >> 8);
        }
    }
    for (int y = 0; y < out_h; ++y) {
        const uint32_t first = down.first[size_t(y)], tap = down.tap[size_t(y)];
        uint32_t* o = out + size_t(y) * out_pitch;
        for (int x = 0; x < out_w; ++x) {
            uint32_t sum[3] = {0, 0, 0};
            for (uint32_t k = 0; k < down.count[size_t(y)]; ++k) {
                const uint16_t* c = &rows[(size_t(first + k) * out_w + x) * 3];
                const uint32_t w = down.weight[tap + k];
                for (int ch = 0; ch < 3; ++ch) sum[ch] += c[ch] * w;
            }
            o[x] = 0xFF000000u | uint32_t(g.encoded[sum[2] >> 8]) << 16 |
                   uint32_t(g.encoded[sum[1] >> 8]) << 8 | g.encoded[sum[0] >> 8];
        }
    }
}

}  // namespace pc::display
