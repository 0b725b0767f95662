// The DAC through its ports, palette writes, fades and cycling.
#include "fixture.h"
#include "gfx13/fade_steps.h"
#include "pc/clock.h"
#include "pc/video.h"

namespace gfx13::testing {
namespace {

using PaletteTest = GraphicsTest;

// Components stay within 0..63 and neighbours differ: entry 1 is 21, 28, 35. A swapped component
// or shifted entry therefore shows up.
Palette ramp() {
    Palette p;
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * 7) % 64);
    return p;
}

// Reads the registers directly instead of through read_palette, so checks of the written colours
// do not depend on the port reads.
Palette dac() {
    Palette p;
    for (int i = 0; i < 256; ++i) {
        const pc::DacEntry e = pc::dac_register(static_cast<uint8_t>(i));
        for (int c = 0; c < 3; ++c) p[3 * i + c] = e[c];
    }
    return p;
}

TEST_F(PaletteTest, DacEntriesGoThroughThePorts) {
    set_dac_entry(200, 1, 2, 3);
    EXPECT_EQ(pc::dac_register(200), (pc::DacEntry{1, 2, 3}));
    uint8_t r, g, b;
    get_dac_entry(200, r, g, b);
    EXPECT_EQ((pc::DacEntry{r, g, b}), (pc::DacEntry{1, 2, 3}));

    Palette standard;
    read_palette(standard);  // the mode set loaded the standard palette
    for (int i = 0; i < 256; ++i) {
        // Entry 200 was overwritten above and no longer holds its standard colour.
        if (i == 200) continue;
        const pc::DacEntry e = pc::standard_vga_palette()[i];
        ASSERT_EQ((pc::DacEntry{standard[3 * i], standard[3 * i + 1], standard[3 * i + 2]}), e)
            << "entry " << i;
    }
}

TEST_F(PaletteTest, WritePaletteSpansThreeRetraces) {
    const Palette p = ramp();
    const int64_t start = pc::testing::now_ns();
    write_palette(p);
    const int64_t took = pc::testing::now_ns() - start;
    EXPECT_EQ(dac(), p);
    // The wait for the first retrace is at most one refresh, the other two a whole one each.
    EXPECT_GT(took, 2 * pc::kSecondNs / pc::kRefreshesPerSecond);
    // The extra nanosecond leaves room for the integer division rounding down.
    EXPECT_LE(took, 3 * pc::kSecondNs / pc::kRefreshesPerSecond + 1);
}

TEST_F(PaletteTest, SetAllDacAndFillPalette) {
    set_all_dac(17);
    Palette p = ramp();
    fill_palette(p, 17);
    EXPECT_EQ(dac(), p);
    for (uint8_t v : p) ASSERT_EQ(v, 17);
}

// Only component 7 has a nonzero target. For target 1 the first step already fails the test 0 + 1
// < 1, so the component stays at 0.
TEST(FadeSteps, FadeInClimbsByTwoAndStopsBelowAnOddTarget) {
    const struct {
        uint8_t target;
        std::vector<int> first_steps;  // the component after steps 1, 2, ...
    } cases[] = {
        {5, {2, 4, 4, 4}}, {4, {2, 4, 4}}, {1, {0, 0}}, {0, {0}}, {63, {2, 4, 6}},
    };
    for (const auto& c : cases) {
        Palette target{}, work{};
        target[7] = c.target;
        for (size_t s = 0; s < c.first_steps.size(); ++s) {
            fade_in_step(work, target);
            EXPECT_EQ(work[7], c.first_steps[s]) << "target " << int{c.target} << " step " << s + 1;
        }
    }
    Palette target{}, work{};
    target[0] = 63;
    // 31 steps of 2 give 62; then 62 + 1 is not below 63, so the climb ends one short.
    for (int s = 0; s < 31; ++s) fade_in_step(work, target);
    EXPECT_EQ(work[0], 62);
    fade_in_step(work, target);
    EXPECT_EQ(work[0], 62) << "nothing changes from the 32nd step on";
}

TEST(FadeSteps, FadeOutFrom63ReachesZeroAfter63Steps) {
    Palette work;
    work.fill(63);
    // This component reaches 0 on the first step and must stay there for the other 62, where an
    // unchecked decrement would wrap to 255.
    work[5] = 1;
    for (int s = 0; s < 62; ++s) fade_out_step(work);
    EXPECT_EQ(work[0], 1);
    EXPECT_EQ(work[5], 0) << "never below zero";
    fade_out_step(work);
    EXPECT_EQ(work, Palette{});
}

// fade_in builds up from black whatever the DAC held, so the 40s leave no trace. The ramp has odd
// components, which the steps alone would leave one short, so equality also depends on the final
// whole write. fade_out then starts from that ramp, read back from the DAC.
TEST_F(PaletteTest, FadesEndAtTheirTargets) {
    const Palette target = ramp();
    set_all_dac(40);
    fade_in(target, 0);
    EXPECT_EQ(dac(), target);
    fade_out(1);
    EXPECT_EQ(dac(), Palette{});
}

TEST_F(PaletteTest, FadeWaitsItsDelayBeforeEachOfThe64Writes) {
    const Palette target = ramp();
    const int64_t start = pc::testing::now_ns();
    fade_in(target, 15);
    const int64_t took = pc::testing::now_ns() - start;
    // 64 delays, and 65 palette writes of three retraces each, the first of which waits for
    // at most one refresh (a delay leaves the beam anywhere).
    const int64_t refresh = pc::kSecondNs / pc::kRefreshesPerSecond;
    // 15'000'000 is the 15 ms delay in nanoseconds. Each write takes at least two whole refreshes
    // and at most three; the 65 added to the upper bound is one nanosecond per write.
    EXPECT_GE(took, 64 * 15'000'000LL + 65 * 2 * refresh);
    EXPECT_LE(took, 64 * 15'000'000LL + 65 * 3 * refresh + 65);
}

// Entry i holds (i, i, i), so where each colour went is easy to read back.
Palette numbered() {
    Palette p;
    for (int i = 0; i < 256; ++i) p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<uint8_t>(i);
    return p;
}

// Each range is probed at its ends, where an entry wraps round. Entries 0, 203 and 255 lie outside
// 1..202 and must keep their colours, while 0..255 checks that a range reaching the last entry
// stays inside the palette.
TEST(RotatePalette, MovesWholeEntriesWithinTheRange) {
    const struct {
        uint8_t first, last, towards_lower;
        int probe, was;  // entry `probe` now holds old entry `was`
    } cases[] = {
        {1, 202, 0, 1, 202}, {1, 202, 0, 2, 1},     {1, 202, 0, 202, 201},
        {1, 202, 1, 202, 1}, {1, 202, 1, 1, 2},     {1, 202, 1, 100, 101},
        {1, 202, 0, 0, 0},   {1, 202, 0, 203, 203}, {1, 202, 1, 255, 255},
        {0, 255, 0, 0, 255}, {0, 255, 1, 255, 0},   {9, 9, 0, 9, 9},  // first = last: nothing moves
        {9, 3, 1, 5, 5},                                              // first > last: nothing moves
    };
    for (const auto& c : cases) {
        Palette p = numbered();
        rotate_palette(p, c.first, c.last, c.towards_lower);
        const std::string where = std::to_string(c.first) + ".." + std::to_string(c.last) +
                                  (c.towards_lower ? " down" : " up") + ", entry " +
                                  std::to_string(c.probe);
        // All three components are compared, so a rotation by anything other than whole entries
        // would show here.
        EXPECT_EQ(p[3 * c.probe], c.was) << where;
        EXPECT_EQ(p[3 * c.probe + 1], c.was) << where;
        EXPECT_EQ(p[3 * c.probe + 2], c.was) << where;
    }
}

// The range 1..202 holds 202 entries and a step moves them by one place, so the start order
// returns after exactly 202 steps. Moving two places a step would bring it back at step 101, which
// the check inside the loop would catch.
TEST(RotatePalette, Takes202StepsRoundTheBand) {
    for (const uint8_t towards_lower : {0, 1}) {
        Palette p = numbered();
        for (int s = 1; s <= 202; ++s) {
            rotate_palette(p, 1, 202, towards_lower);
            if (s < 202) {
                ASSERT_NE(p, numbered()) << "step " << s;
            }
        }
        EXPECT_EQ(p, numbered()) << "towards_lower " << int{towards_lower};
    }
}

}  // namespace
}  // namespace gfx13::testing
