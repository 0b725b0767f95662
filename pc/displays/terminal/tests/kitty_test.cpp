// Mode 13h through the kitty graphics protocol: the commands and their pieces.
#include "pc/terminal/kitty.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pc::display::append_kitty_image;

TEST(TerminalKitty, TheImageReplacesTheLastInPiecesOfBase64) {
    std::string out;
    append_kitty_image(out, "Man", 64, 24);
    EXPECT_EQ(out,
              "\x1b_Ga=d,d=I,i=1,q=2\x1b\\"
              "\x1b_Ga=T,f=100,i=1,q=2,C=1,c=64,r=24,m=0;TWFu\x1b\\");
    // 6000 bytes are 8000 of base64: a piece of 4096 and the rest.
    out.clear();
    append_kitty_image(out, std::string(6000, 'x'), 80, 30);
    const size_t second = out.find("\x1b_Gm=0;");
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(out.find(",m=1;"), std::string::npos);
    EXPECT_EQ(out.size() - second, 7 + (8000 - 4096) + 2);
}

}  // namespace
