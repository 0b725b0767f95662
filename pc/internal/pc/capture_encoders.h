// The file formats of captures: each encoder writes one animation of pictures of one size to an
// open file, frame by frame, keeping only what changed from the frame before.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "pc/display/picture.h"

namespace pc::capture {

class Encoder {
  public:
    virtual ~Encoder() = default;
    // Writes `picture` (of the animation's size), shown for `refreshes` display refreshes of
    // 1/70 s. False when the file cannot be written, with the reason in `error`.
    virtual bool frame(const display::Picture& picture, uint64_t refreshes) = 0;
    // Writes the end of the file, without closing it.
    virtual bool finish() = 0;
    std::string error;
};

// An animated GIF, lossless: 256 colours a frame, the first frame's palette as the global one
// and a local palette on every frame whose palette differs; delays in 1/100 s, rounded so that
// they add up to the exact time (at 70 frames a second they alternate 1 and 2). With
// `browser_delays`, a frame that would show for less than 2 hundredths is left out and its time
// given to the next, as web browsers show such frames for a tenth of a second.
std::unique_ptr<Encoder> gif_encoder(int fd, int width, int height, bool browser_delays);

// An animated PNG in 8-bit RGB (its one palette could not follow the DAC), with exact delays of
// whole refreshes over 70.
std::unique_ptr<Encoder> apng_encoder(int fd, int width, int height);

// An encoder that writes nothing and fails at its first frame with `reason` (where there are
// no encoders to be had).
std::unique_ptr<Encoder> unavailable_encoder(std::string reason);

// The part of `now` that differs from `before` (same size): empty when nothing does.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w == 0 || h == 0; }
};
Box changed_box(const display::Picture& before, const display::Picture& now);

}  // namespace pc::capture
