// Sharp scaling in software, for renderers that draw in software anyway (Xvfb, llvmpipe): the
// picture as if each pixel were first enlarged to a block of whole rows and columns at least as
// large as the output and the result then smoothed down to the output with one linear pass, as
// the renderer's own path does, but in one step straight into the output's pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/display/picture.h"

namespace pc::display {

// Where each output pixel along one axis of `out` pixels takes its colour from an axis of `in`
// source pixels: source pixels `first` and `second` mixed `weight` / 256 of the second.
struct Tap {
    uint16_t first = 0, second = 0;
    uint16_t weight = 0;  // 0..256
    bool operator==(const Tap&) const = default;
};
std::vector<Tap> sharp_taps(int in, int out);

// Draws `picture` through `colours` (ARGB per palette index) into `out`, `out_w` x `out_h` pixels
// with rows `out_pitch` pixels apart.
void sharp_scale(const Picture& picture, const uint32_t colours[256], int out_w, int out_h,
                 uint32_t* out, int out_pitch);

// One pixel of `a` mixed with `weight` / 256 of `b`, per 8-bit channel (alpha stays opaque).
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t rb = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8 & 0xFF00FFu;
    const uint32_t g = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8 & 0x00FF00u;
    return 0xFF000000u | rb | g;
}

}  // namespace pc::display
