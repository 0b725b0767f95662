// The engine's fixed-point format: a value times 256 (8 fractional bits) in 32 bits.
#pragma once
#include <cstdint>

namespace mesh3d {

// v x 256 rounded to the nearest integer, halves away from zero. Values beyond the 32-bit range
// saturate at its ends and NaN gives 0, so no input is undefined.
int32_t Fix(double v);

}  // namespace mesh3d
