/*
 * Converts a double to a 32-bit integer with 8 fractional bits, settling NaN and out-of-range
 * values before the cast, which is undefined for them.
 */
#include "mesh3d/fixed.h"

#include <cmath>
#include <limits>

namespace mesh3d {

int32_t Fix(double v) {
    const double scaled = std::round(v * 256.0);  // std::round takes halves away from zero
    if (std::isnan(scaled)) return 0;
    if (scaled >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (scaled <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}

}  // namespace mesh3d
