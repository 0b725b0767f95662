/*
 * Checks the fixed-point conversion, both trigonometric tables and the angle reduction against
 * chosen values in units of 1/256.
 */
#include "mesh3d/trig.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mesh3d/fixed.h"

namespace mesh3d {
namespace {

TEST(Fix, RoundsHalvesAwayFromZeroAndSaturates) {
    const struct {
        double v;
        int32_t fixed;
    } cases[] = {
        {0.5 / 256, 1}, {-0.5 / 256, -1},   {0.49 / 256, 0},          {1.0, 256}, {-4.0, -1024},
        {30.0, 7680},   {1e12, 2147483647}, {-1e12, -2147483647 - 1}, {NAN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Fix(c.v), c.fixed) << "v = " << c.v;
}

TEST(TrigTables, TellingEntries) {
    // The tables hold zeros until this call fills them. Expected entries are rounded products with
    // 256: the sine of 357 degrees is about -0.0523, giving -13.4 and so -13.
    BuildTrigTables();
    const struct {
        int degrees;
        int32_t sine;
        int32_t cosine;
    } cases[] = {
        {0, 0, 256},    {1, 4, 256},    {5, 22, 255},    {30, 128, 222},
        {45, 181, 181}, {60, 222, 128}, {90, 256, 0},    {135, 181, -181},
        {180, 0, -256}, {270, -256, 0}, {357, -13, 256}, {360, 0, 256},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SinTable[c.degrees], c.sine) << "sin " << c.degrees;
        EXPECT_EQ(CosTable[c.degrees], c.cosine) << "cos " << c.degrees;
    }
}

TEST(TrigTables, AnglesAreLookedUpModulo360) {
    const struct {
        int16_t angle;
        int16_t index;
    } cases[] = {{0, 0}, {359, 359}, {360, 0}, {361, 1}, {362, 2}, {-5, 355}, {-360, 0}};
    // A full turn comes back to index 0 although the tables also have an entry 360, and -5 must
    // give 355, not a negative index.
    for (const auto& c : cases) EXPECT_EQ(TableIndex(c.angle), c.index) << "angle " << c.angle;
}

}  // namespace
}  // namespace mesh3d
