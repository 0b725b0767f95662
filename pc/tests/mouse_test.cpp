// The mouse driver: the pointer is shown and hidden by the program and drawn by the display,
// never into video memory.
#include "pc/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/testing.h"
#include "pc/video.h"

namespace {

TEST(Mouse, ShowAndHideLeaveVideoMemoryAlone) {
    pc::testing::boot();
    EXPECT_FALSE(pc::testing::pointer().shown);  // hidden until the program shows it
    pc::set_video_mode(pc::kModeGraphics);
    const std::vector<uint8_t> before(
        pc::testing::pixels(), pc::testing::pixels() + pc::kGraphicsWidth * pc::kGraphicsHeight);
    pc::show_mouse_pointer();
    const pc::testing::Pointer shown = pc::testing::pointer();
    EXPECT_TRUE(shown.shown);
    EXPECT_EQ(shown.x, 320);  // the driver starts it in the middle of the screen
    EXPECT_EQ(shown.y, 100);
    EXPECT_EQ(
        std::vector<uint8_t>(pc::testing::pixels(),
                             pc::testing::pixels() + pc::kGraphicsWidth * pc::kGraphicsHeight),
        before);
    pc::hide_mouse_pointer();
    EXPECT_FALSE(pc::testing::pointer().shown);
    pc::show_mouse_pointer();
    pc::testing::boot();
    EXPECT_FALSE(pc::testing::pointer().shown) << "a new run starts with it hidden";
}

}  // namespace
