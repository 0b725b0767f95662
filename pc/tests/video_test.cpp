// BIOS video: a mode set clears the screen and loads the standard palette.
#include "pc/video.h"

#include <gtest/gtest.h>

#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/testing.h"

namespace {

class Video : public ::testing::Test {
  protected:
    void SetUp() override { pc::testing::boot(); }
};

TEST_F(Video, ModeSetLoadsTheStandardPaletteAndClears) {
    // Entry 1 and pixel 100 are spoiled first, so that the checks below can only pass if the mode
    // set rewrote them.
    pc::set_dac_register(1, 5, 5, 5);
    pc::segment(pc::kGraphicsSegment)[100] = 7;
    pc::set_video_mode(pc::kModeGraphics);
    EXPECT_EQ(pc::bios_video_mode(), 0x13);
    EXPECT_EQ(pc::dac_register(1), (pc::DacEntry{0, 0, 42}));
    // The hue rings end at 247, so 255 is black; 31 ends the grey ramp and 32 is the first hue,
    // pure blue.
    EXPECT_EQ(pc::dac_register(255), (pc::DacEntry{0, 0, 0}));
    EXPECT_EQ(pc::dac_register(31), (pc::DacEntry{63, 63, 63}));
    EXPECT_EQ(pc::dac_register(32), (pc::DacEntry{0, 0, 63}));
    EXPECT_EQ(pc::segment(pc::kGraphicsSegment)[100], 0);
}

}  // namespace
