// The web build has neither giflib nor zlib: a capture there fails at its first frame, with the
// reason, and the program goes on.
#include "pc/capture_encoders.h"

namespace pc::capture {

namespace {
constexpr const char* kNoAnimations = "this build of the suite writes no animations";
}  // namespace

std::unique_ptr<Encoder> gif_encoder(int, int, int, bool) {
    return unavailable_encoder(kNoAnimations);
}

std::unique_ptr<Encoder> apng_encoder(int, int, int) {
    return unavailable_encoder(kNoAnimations);
}

}  // namespace pc::capture
