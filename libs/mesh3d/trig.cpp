/*
 * Fills sine and cosine tables per whole degree in 1/256 units and wraps angles onto them.
 */
#include "mesh3d/trig.h"

#include <cmath>
#include <numbers>

#include "mesh3d/fixed.h"

namespace mesh3d {

int32_t SinTable[361];
int32_t CosTable[361];

void BuildTrigTables() {
    for (int i = 0; i <= 360; ++i) {
        const double a = (i * std::numbers::pi) / 180.0;
        SinTable[i] = Fix(std::sin(a));
        CosTable[i] = Fix(std::cos(a));
    }
}

int16_t TableIndex(int16_t angle) {
    // The remainder keeps the sign of `angle`: -5 stays -5, then becomes 355.
    const int r = angle % 360;
    return static_cast<int16_t>(r < 0 ? r + 360 : r);
}

}  // namespace mesh3d
