/*
 * Pins down the angle wrap, the effect of each key, the limits of Distance and what a reset leaves
 * alone. The first two tests run tables of cases, each on a fresh ViewState, so no case depends on
 * an earlier one.
 */
#include "surfview/controls.h"

#include <gtest/gtest.h>

namespace surfview {
namespace {

// The cases sit on both sides of each limit: 357 stays while 358 becomes 1. Those with AutoRotate
// show that the step follows the wrap, as -2 goes to 358 and then 361, and 360 goes to 3 and then
// 6.
TEST(PrepareAngles, WrapsBy357ThenRaisesNegativesOnce) {
    const struct {
        int16_t before;
        bool auto_rotate;
        int16_t after;
    } cases[] = {
        {357, false, 357}, {358, false, 1},  {360, false, 3},  {365, false, 8},
        {0, false, 0},     {-5, false, 355}, {-1, false, 359}, {-5, true, 358},
        {-2, true, 361},   {250, true, 253}, {360, true, 6},
    };
    for (const auto& c : cases) {
        ViewState s;
        s.AutoRotate = c.auto_rotate;
        s.AngleX = s.AngleY = s.AngleZ = c.before;
        PrepareAngles(s);
        // The starting value and mode are printed on failure, since every case shares these three
        // checks.
        EXPECT_EQ(s.AngleX, c.after) << c.before << (c.auto_rotate ? " auto" : "");
        EXPECT_EQ(s.AngleY, c.after) << c.before << (c.auto_rotate ? " auto" : "");
        EXPECT_EQ(s.AngleZ, c.after) << c.before << (c.auto_rotate ? " auto" : "");
    }
}

// The d columns are changes from the starting state, not final values. The extended codes are
// written as plain numbers, so the table also checks the scan code constants. The 'H' + 128 row
// shows that the high bit is not ignored.
TEST(ApplyKey, EveryKeyOfTheView) {
    const struct {
        uint8_t key, extended;
        int16_t dx, dy, dz, ddistance;
        bool hidden, auto_rotate, esc;
    } cases[] = {
        {'d', 0, 0, 0, 0, -1024, false, false, false},
        {'D', 0, 0, 0, 0, -1024, false, false, false},
        {'i', 0, 0, 0, 0, 1024, false, false, false},
        {'I', 0, 0, 0, 0, 1024, false, false, false},
        {'h', 0, 0, 0, 0, 0, true, false, false},
        {'H', 0, 0, 0, 0, 0, true, false, false},
        {'r', 0, 0, 0, 0, 0, false, true, false},
        {'R', 0, 0, 0, 0, 0, false, true, false},
        {0, 72, 5, 0, 0, 0, false, false, false},   // Up
        {0, 80, -5, 0, 0, 0, false, false, false},  // Down
        {0, 75, 0, 5, 0, 0, false, false, false},   // Left
        {0, 77, 0, -5, 0, 0, false, false, false},  // Right
        {0, 73, 0, 0, 5, 0, false, false, false},   // PgUp
        {0, 81, 0, 0, -5, 0, false, false, false},  // PgDn
        {27, 0, 0, 0, 0, 0, false, false, true},
        {'x', 0, 0, 0, 0, 0, false, false, false},
        {0, 59, 0, 0, 0, 0, false, false, false},  // F1
        {'H' + 128, 0, 0, 0, 0, 0, false, false, false},
    };
    for (const auto& c : cases) {
        // Both modes start false, so a single press of H or R must leave its flag true.
        ViewState s;
        const ViewState before = s;
        EXPECT_EQ(ApplyKey(s, c.key, c.extended), c.esc) << int(c.key) << "/" << int(c.extended);
        EXPECT_EQ(s.AngleX - before.AngleX, c.dx) << int(c.key) << "/" << int(c.extended);
        EXPECT_EQ(s.AngleY - before.AngleY, c.dy) << int(c.key) << "/" << int(c.extended);
        // Down, Right and PgDn give a plain -5 because ApplyKey does not wrap; a wrap inside it
        // would break these rows.
        EXPECT_EQ(s.AngleZ - before.AngleZ, c.dz) << int(c.key) << "/" << int(c.extended);
        EXPECT_EQ(s.View.Distance - before.View.Distance, c.ddistance) << int(c.key);
        EXPECT_EQ(s.HiddenMode, c.hidden) << int(c.key);
        EXPECT_EQ(s.AutoRotate, c.auto_rotate) << int(c.key);
    }
}

TEST(ApplyKey, DistanceStaysWithinSixteenBits) {
    ViewState s;
    s.View.Distance = 30720;
    ApplyKey(s, 'I', 0);
    EXPECT_EQ(s.View.Distance, 31744);
    ApplyKey(s, 'I', 0);  // 32768 would not fit
    EXPECT_EQ(s.View.Distance, 31744);
    // One step below this is -32768, the lowest int16_t, so the first D must succeed and the
    // second must change nothing.
    s.View.Distance = -31744;
    ApplyKey(s, 'D', 0);
    EXPECT_EQ(s.View.Distance, -32768);
    ApplyKey(s, 'D', 0);
    EXPECT_EQ(s.View.Distance, -32768);
}

TEST(StartView, ResetsAllButTheChoicesSettings) {
    ViewState s;
    s.HiddenMode = true;
    s.AutoRotate = true;
    // Each field gets a value that differs from its starting one, so a field that StartView
    // skipped would show.
    s.AngleX = s.AngleY = s.AngleZ = 7;
    s.View.Distance = 30720;
    StartView(s);
    EXPECT_FALSE(s.HiddenMode);
    EXPECT_TRUE(s.AutoRotate);
    EXPECT_EQ(s.AngleX, 250);
    EXPECT_EQ(s.AngleY, 0);
    EXPECT_EQ(s.AngleZ, 30);
    EXPECT_EQ(s.View.Distance, 30720);
    EXPECT_EQ(s.View.CentreX, 160);
    EXPECT_EQ(s.View.CentreY, 90);
}

}  // namespace
}  // namespace surfview
