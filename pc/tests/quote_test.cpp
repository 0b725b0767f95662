// Quoting outside text for error lines: control bytes are shown, printable UTF-8 kept.
#include "pc/quote.h"

#include <gtest/gtest.h>

namespace {

TEST(Quoted, ControlBytesAreShownAsHex) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"\x1b]0;t\x07", "\"\\x1B]0;t\\x07\""},
        {"a\x7f"
         "b",
         "\"a\\x7Fb\""},
        {"\x9b"
         "2J",
         "\"\\x9B2J\""},  // a raw C1 CSI
        {"\xc2\x9b"
         "2J",
         "\"\\xC2\\x9B2J\""},  // the same in UTF-8
        {"Zo\xc3\xab \xe2\x80\x9c\xf0\x9f\x98\x80", "\"Zo\xc3\xab \xe2\x80\x9c\xf0\x9f\x98\x80\""},
        {"\xc3\xa0\xc5\x91", "\"\xc3\xa0\xc5\x91\""},  // continuation bytes 80h..9Fh inside letters
        {"\xf6\x81\x81\x81", "\"\xf6\\x81\\x81\\x81\""},  // no UTF-8 lead: its bytes alone
        {"\xe0\x82\x81", "\"\xe0\\x82\\x81\""},           // an overlong C1 control
        {std::string("a\0b", 3), "\"a\\x00b\""},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::quoted(c.in), c.out) << c.in;
    EXPECT_EQ(pc::escaped("x\ny"), "x\\x0Ay");
}

}  // namespace
