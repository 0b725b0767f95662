/*
 * Scales a palette picture to any size by averaging in linear light, first across and then down.
 * area_axis works out which source pixels each output pixel covers and with what shares, and
 * AreaScaler::draw applies those tables. Picture rows are scaled across when an output row first
 * asks for them, and are shared by the output rows that overlap them. The scaler's members are
 * working space for the frame being drawn, so one scaler can serve one draw at a time.
 */
#include "pc/scale/area_scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace pc::display {

namespace {

// sRGB to linear light in 16 bits, and back through a table over every 16-bit value, so that a
// colour mixed only with itself comes back exactly.
struct Gamma {
    // Indexed by an 8-bit channel level; `encoded` is its inverse, indexed by 16-bit linear light.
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
        // `level` climbs along with v, so one pass fills the table. Levels 0 and 1 lie at 0 and 20
        // in linear light, so 0 to 9 encode as 0 and 10 is the first to encode as 1.
        for (int v = 0; v < 65536; ++v) {
            while (level < 255 && v * 2 >= linear[size_t(level)] + linear[size_t(level) + 1])
                ++level;
            encoded[size_t(v)] = uint8_t(level);
        }
    }
};

// Built on the first call and shared by all scalers afterwards.
const Gamma& gamma() {
    static const Gamma g;
    return g;
}

}  // namespace

AreaAxis area_axis(int in, int out) {
    AreaAxis a;
    // An empty side gives empty tables and keeps the divisions below from dividing by zero.
    if (in <= 0 || out <= 0) return a;
    a.first.resize(size_t(out));
    a.tap.resize(size_t(out));
    a.count.resize(size_t(out));
    for (int i = 0; i < out; ++i) {
        // Output pixel i covers [i * in, (i + 1) * in) and source pixel j [j * out, (j + 1) *
        // out), both in 1/out-ths of a source pixel.
        const int64_t from = int64_t{i} * in, to = from + in;
        // `to` is exclusive, hence the - 1: a pixel ending exactly on a source edge takes nothing
        // from the next source pixel. With 3 pixels onto 2, output pixel 0 covers 0 to 3 and takes
        // source pixels 0 and 1.
        const int64_t j0 = from / out, j1 = (to - 1) / out;
        a.first[size_t(i)] = uint32_t(j0);
        // Must be read before this pixel's weights are pushed, as it is where they begin.
        a.tap[size_t(i)] = uint32_t(a.weight.size());
        a.count[size_t(i)] = uint16_t(j1 - j0 + 1);
        // Shares rounded by their running sum, so that they add up to exactly 256.
        int64_t covered = 0;
        int given = 0;
        for (int64_t j = j0; j <= j1; ++j) {
            // The overlap of the two intervals. For 3 onto 2 the overlaps are 2 and 1, the running
            // sums round to 171 and 256, and the weights are 171 and 85.
            covered += std::min(to, (j + 1) * out) - std::max(from, j * out);
            const int upto = int((covered * 256 + in / 2) / in);
            a.weight.push_back(uint16_t(upto - given));
            given = upto;
        }
    }
    return a;
}

std::vector<RowSpan> AreaScaler::draw(const Picture& picture, const uint32_t colours[256],
                                      int out_w, int out_h, uint32_t* out, int out_pitch,
                                      const std::vector<bool>* changed) {
    std::vector<RowSpan> drawn;
    if (picture.width <= 0 || picture.height <= 0 || out_w <= 0 || out_h <= 0) return drawn;
    // The sizes of the last draw are compared here before they are overwritten below; an axis is
    // worked out again only when one of its two sizes differs.
    if (picture.width != in_w_ || out_w != out_w_) across_ = area_axis(picture.width, out_w);
    if (picture.height != in_h_ || out_h != out_h_) down_ = area_axis(picture.height, out_h);
    in_w_ = picture.width;
    in_h_ = picture.height;
    out_w_ = out_w;
    out_h_ = out_h;
    rows_.resize(size_t(in_h_) * out_w * 3);
    // Cleared for every draw, since the pixels or colours may have changed. The old contents of
    // `rows_` stay but count as unmade.
    made_.assign(size_t(in_h_), false);
    const Gamma& g = gamma();
    std::array<std::array<uint16_t, 3>, 256> linear{};
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            linear[size_t(i)][size_t(c)] = g.linear[colours[i] >> 8 * c & 0xFF];
    // A picture row scaled across in linear light, made when an output row first needs it.
    auto row = [&](uint32_t y) -> const uint16_t* {
        // The pointer stays good for the whole draw because `rows_` is not resized after this
        // point.
        uint16_t* r = &rows_[size_t(y) * out_w * 3];
        if (made_[y]) return r;
        made_[y] = true;
        const uint8_t* in = &picture.pixels[size_t(y) * in_w_];
        for (int x = 0; x < out_w; ++x) {
            const uint32_t first = across_.first[size_t(x)], tap = across_.tap[size_t(x)];
            uint32_t sum[3] = {0, 0, 0};
            for (uint32_t k = 0; k < across_.count[size_t(x)]; ++k) {
                const auto& c = linear[in[first + k]];
                const uint32_t w = across_.weight[tap + k];
                for (int ch = 0; ch < 3; ++ch) sum[ch] += c[size_t(ch)] * w;
            }
            // Weights add up to 256, so the sum is at most 65535 * 256 and fits 32 bits, and a run
            // of one colour comes back unchanged after the shift.
            for (int ch = 0; ch < 3; ++ch) r[x * 3 + ch] = uint16_t(sum[ch] >> 8);
        }
        return r;
    };
    for (int y = 0; y < out_h; ++y) {
        const uint32_t first = down_.first[size_t(y)], tap = down_.tap[size_t(y)];
        const uint16_t count = down_.count[size_t(y)];
        // A skipped row leaves `out` untouched, so the caller must pass the buffer that still
        // holds the previous frame. One changed source row is enough to redraw the output row.
        if (changed) {
            bool any = false;
            for (uint32_t k = 0; k < count && !any; ++k) any = (*changed)[first + k];
            if (!any) continue;
        }
        // Rows are visited downwards, so a row that follows the last span extends it; a gap starts
        // a new one.
        if (!drawn.empty() && drawn.back().to == y)
            drawn.back().to = y + 1;
        else
            drawn.push_back({y, y + 1});
        uint32_t* o = out + size_t(y) * out_pitch;
        // A single source row has the full weight of 256, so its values can be encoded directly
        // with the same result as the mix below.
        if (count == 1) {
            const uint16_t* c = row(first);
            for (int x = 0; x < out_w; ++x, c += 3)
                o[x] = 0xFF000000u | uint32_t(g.encoded[c[2]]) << 16 |
                       uint32_t(g.encoded[c[1]]) << 8 | g.encoded[c[0]];
            continue;
        }
        sources_.resize(count);
        for (uint32_t k = 0; k < count; ++k) sources_[k] = row(first + k);
        const uint16_t* weights = &down_.weight[tap];
        for (int x = 0; x < out_w; ++x) {
            uint32_t sum[3] = {0, 0, 0};
            for (uint32_t k = 0; k < count; ++k)
                for (int ch = 0; ch < 3; ++ch) sum[ch] += sources_[k][x * 3 + ch] * weights[k];
            o[x] = 0xFF000000u | uint32_t(g.encoded[sum[2] >> 8]) << 16 |
                   uint32_t(g.encoded[sum[1] >> 8]) << 8 | g.encoded[sum[0] >> 8];
        }
    }
    return drawn;
}

}  // namespace pc::display
