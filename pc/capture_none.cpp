// The web build has neither giflib nor zlib: a capture there fails at its first frame, with the
// reason, and the program goes on.
#include "pc/capture_encoders.h"

namespace pc::capture {

namespace {

class Unavailable final : public Encoder {
  public:
    Unavailable() { error = "this build of the suite writes no animations"; }
    bool frame(const display::Picture&, uint64_t) override { return false; }
    bool finish() override { return false; }
};

}  // namespace

std::unique_ptr<Encoder> gif_encoder(int, int, int, bool) {
    return std::make_unique<Unavailable>();
}

std::unique_ptr<Encoder> apng_encoder(int, int, int) {
    return std::make_unique<Unavailable>();
}

}  // namespace pc::capture
