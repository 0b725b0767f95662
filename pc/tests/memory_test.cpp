// The PC's memory: the segments the programs write, and the BIOS data they read.
#include "pc/memory.h"

#include <gtest/gtest.h>

#include "pc/testing.h"
#include "pc/video.h"

namespace {

class Memory : public ::testing::Test {
  protected:
    void SetUp() override { pc::testing::boot(); }
};

TEST_F(Memory, TheBiosModeByteChoosesTheTextPageShown) {
    EXPECT_EQ(pc::bios_video_mode(), pc::kModeColourText);  // power-on: colour text
    pc::segment(pc::kColourTextSegment)[0] = 'C';
    pc::segment(pc::kMonoTextSegment)[0] = 'M';
    EXPECT_EQ(pc::testing::char_at(1, 1), 'C');
    pc::set_video_mode(pc::kModeMonoText);
    EXPECT_EQ(pc::segment(pc::kBiosDataSegment)[pc::kBiosVideoModeOffset], pc::kModeMonoText);
    pc::segment(pc::kMonoTextSegment)[0] = 'M';  // the mode set cleared it
    EXPECT_EQ(pc::testing::char_at(1, 1), 'M');
    // The byte is the BIOS's, read where the program could read it itself.
    pc::segment(pc::kBiosDataSegment)[pc::kBiosVideoModeOffset] = pc::kModeColourText;
    EXPECT_EQ(pc::bios_video_mode(), pc::kModeColourText);
    EXPECT_EQ(pc::testing::char_at(1, 1), 'C');
}

TEST_F(Memory, SegmentsAreWholeAndOnlyThoseThePcHas) {
    for (uint16_t seg : {pc::kGraphicsSegment, pc::kMonoTextSegment, pc::kColourTextSegment,
                         pc::kBiosDataSegment}) {
        uint8_t* bytes = pc::segment(seg);
        ASSERT_NE(bytes, nullptr) << seg;
        bytes[65535] = 1;  // every offset is there
        EXPECT_EQ(pc::segment(seg), bytes) << "a segment stays where it is";
    }
    pc::segment(pc::kGraphicsSegment)[319] = 9;
    EXPECT_EQ(pc::testing::pixel_at(319, 0), 9);
    for (uint16_t seg : {0x0000, 0x1000, 0xA800, 0xB900, 0xC000, 0xF000})
        EXPECT_EQ(pc::segment(seg), nullptr) << seg;
}

}  // namespace
