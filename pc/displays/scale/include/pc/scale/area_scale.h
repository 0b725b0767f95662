// The last pass of every picture shown at a size that is not a whole multiple of its own (the
// window, the web page's canvas, scaled screenshots): each output pixel is the mean, in linear
// light, of the part of the picture it covers. A pattern finer than the output (the ▒ of a text
// desktop shown at 640 pixels across) turns into its even mean instead of beating into bars, and
// a picture enlarged by a fraction keeps sharp pixels with only their edges mixed.
//
// One pass, on the window's thread: bench_window_present's AreaScaleWholeFrame draws a whole
// frame at 960x720 in 1.4 ms from mode 13h and 2.5 ms from the 720x400 text screen, at
// 1440x1080 in 2.3 and 4.0 ms, at 2560x1920 in 5.3 and 8.2 ms (a refresh is 14.3 ms); with
// `changed` it draws only the output rows that take from changed rows.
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

// Output rows `from` .. `to` - 1.
struct RowSpan {
    int from = 0, to = 0;
    bool operator==(const RowSpan&) const = default;
};

// Draws pictures scaled by area, keeping what one frame works out for the next of the same
// sizes (the axes, the rows in linear light).
class AreaScaler {
  public:
    // Draws `picture` through `colours` into `out`, `out_w` x `out_h` pixels with rows
    // `out_pitch` pixels apart. A colour's three low bytes are its channels, whichever order
    // they are in (ARGB for the window, RGBA bytes for a canvas); the top byte of every output
    // pixel is 0xFF. With `changed` (a flag for each of the picture's rows), only the output
    // rows that take from a changed row are drawn. Returns the output rows drawn.
    std::vector<RowSpan> draw(const Picture& picture, const uint32_t colours[256], int out_w,
                              int out_h, uint32_t* out, int out_pitch,
                              const std::vector<bool>* changed = nullptr);

  private:
    int in_w_ = 0, in_h_ = 0, out_w_ = 0, out_h_ = 0;
    AreaAxis across_, down_;
    std::vector<uint16_t> rows_;  // each picture row scaled across, 3 channels in linear light
    std::vector<bool> made_;      // which of `rows_` this frame has made
    std::vector<const uint16_t*> sources_;  // the rows of `rows_` one output row mixes
};

}  // namespace pc::display
