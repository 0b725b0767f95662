// The console library: writing, scrolling at the bottom of the screen, and reading keys.
#include "pc/crt.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/memory.h"
#include "pc/testing.h"

namespace {

class Console : public ::testing::Test {
  protected:
    void SetUp() override { pc::testing::boot(); }
};

TEST_F(Console, ConsoleWritesScrollAtTheBottom) {
    pc::crt::clear_screen();
    for (int i = 0; i < 26; ++i) pc::crt::write_line("line " + std::to_string(i));
    const uint8_t* t = pc::segment(pc::kColourTextSegment);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t), 1), "l");
    EXPECT_EQ(t[5 * 2], '2');  // "line 2" now heads the screen
    EXPECT_EQ(t[1], 0x07);
    EXPECT_EQ(pc::crt::where_y(), 25);
    EXPECT_EQ(pc::crt::where_x(), 1);
}

// An extended key reads as 0 and then its scan code; the second half belongs to the run that
// read the first.
TEST_F(Console, ExtendedKeysReadInTwoHalvesWithinOneRun) {
    pc::testing::type("F1 a");
    EXPECT_EQ(pc::crt::read_key(), 0);
    EXPECT_TRUE(pc::crt::key_pressed());
    EXPECT_EQ(pc::crt::read_key(), 59);
    EXPECT_EQ(pc::crt::read_key(), 'a');
    pc::testing::type("F2");
    EXPECT_EQ(pc::crt::read_key(), 0);
    pc::testing::boot();
    EXPECT_FALSE(pc::crt::key_pressed());
}

}  // namespace
