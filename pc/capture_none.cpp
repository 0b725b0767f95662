// The web build has no zlib: an animated PNG there fails at its first frame, with the reason,
// and the program goes on. GIFs it writes as every build does.
#include "pc/capture_encoders.h"

namespace pc::capture {

std::unique_ptr<Encoder> apng_encoder(int, int, int) {
    return unavailable_encoder("this build of the suite writes animations as GIF only");
}

}  // namespace pc::capture
