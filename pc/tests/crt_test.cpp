// The console library: writing, and scrolling at the bottom of the screen.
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

}  // namespace
