// The last pass of every picture shown at a size that is not a whole multiple of its own (the
// window, the web page's canvas, scaled screenshots): each output pixel is the mean, in linear
// light, of the part of the picture it covers. A pattern finer than the output (the ▒ of a text
// desktop shown at 640 pixels across) turns into its even mean instead of beating into bars, and
// a picture enlarged by a fraction keeps sharp pixels with only their edges mixed.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/display/picture.h"

namespace pc::display {

// How one axis of `in` source pixels maps onto `out` output pixels: output pixel i takes the
// source pixels `first[i]` .. `first[i] + count[i] - 1`, their shares `weight[k]` (out of 256,
// adding up to 256 for each output pixel) in `weight` from `tap[i]` on.
struct AreaAxis {
    std::vector<uint32_t> first, tap;
    std::vector<uint16_t> count, weight;
};
AreaAxis area_axis(int in, int out);

// Draws `picture` through `colours` into `out`, `out_w` x `out_h` pixels with rows `out_pitch`
// pixels apart. A colour's three low bytes are its channels, whichever order they are in (ARGB
// for the window, RGBA bytes for a canvas); the top byte of every output pixel is 0xFF.
void area_scale(const Picture& picture, const uint32_t colours[256], int out_w, int out_h,
                uint32_t* out, int out_pitch);

}  // namespace pc::display
