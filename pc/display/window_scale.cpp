#include "pc/display/window_scale.h"

#include <algorithm>
#include <cstring>

namespace pc::display {

std::vector<Tap> sharp_taps(int in, int out) {
    std::vector<Tap> taps(size_t(std::max(out, 0)));
    if (in <= 0 || out <= 0) return taps;
    const int64_t k = std::max<int64_t>(1, (out + in - 1) / in);  // the whole-factor enlargement
    const int64_t enlarged = in * k;
    for (int i = 0; i < out; ++i) {
        // The centre of output pixel i in enlarged pixels, less half a pixel, as a linear
        // sample takes it: ((2i + 1) * enlarged - out) / (2 * out), kept within the edges.
        const int64_t twice = (2 * int64_t{i} + 1) * enlarged - out;
        int64_t at = 0, frac = 0;
        if (twice > 0) {
            at = twice / (2 * out);
            frac = twice % (2 * out);
        }
        if (at >= enlarged - 1) {
            at = enlarged - 1;
            frac = 0;
        }
        Tap& t = taps[size_t(i)];
        t.first = uint16_t(at / k);
        t.second = uint16_t((at + 1 < enlarged ? at + 1 : at) / k);
        t.weight = t.first == t.second ? 0 : uint16_t((frac * 256 + out) / (2 * out));
    }
    return taps;
}

void sharp_scale(const Picture& picture, const uint32_t colours[256], int out_w, int out_h,
                 uint32_t* out, int out_pitch) {
    const std::vector<Tap> across = sharp_taps(picture.width, out_w);
    const std::vector<Tap> down = sharp_taps(picture.height, out_h);
    // Each source row scaled across once, when an output row first needs it.
    std::vector<uint32_t> rows(size_t(picture.height) * out_w);
    std::vector<bool> made(size_t(picture.height), false);
    auto row = [&](int y) -> const uint32_t* {
        uint32_t* r = &rows[size_t(y) * out_w];
        if (made[size_t(y)]) return r;
        made[size_t(y)] = true;
        const uint8_t* in = &picture.pixels[size_t(y) * picture.width];
        for (int x = 0; x < out_w; ++x) {
            const Tap& t = across[size_t(x)];
            const uint32_t a = colours[in[t.first]];
            r[x] = t.weight ? mix(a, colours[in[t.second]], t.weight) : a;
        }
        return r;
    };
    for (int y = 0; y < out_h; ++y) {
        const Tap& t = down[size_t(y)];
        uint32_t* o = out + size_t(y) * out_pitch;
        const uint32_t* a = row(t.first);
        if (!t.weight) {
            std::memcpy(o, a, size_t(out_w) * 4);
            continue;
        }
        const uint32_t* b = row(t.second);
        for (int x = 0; x < out_w; ++x) o[x] = mix(a[x], b[x], t.weight);
    }
}

}  // namespace pc::display
