// Character mapping and text placement.
#include "fixture.h"

namespace gfx13::testing {
namespace {

using TextTest = GraphicsTest;

TEST(MapText, GivesGlyphCodes) {
    const struct {
        std::string text;
        std::string codes;
    } cases[] = {
        {"AZ", {1, 26}},
        {"az", {1, 26}},  // lower case shows as capitals
        {" 09", {27, 28, 37}},
        {",.%-", {38, 39, 40, 41}},
        {":@[`{\x7F\xFF", std::string(7, 27)},  // anything else is blank
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string t = c.text;
        map_text(t);
        EXPECT_EQ(t, c.codes) << '"' << c.text << '"';
    }
}

TEST_F(TextTest, GlyphOfAStandsSevenPixelsRightOfX) {
    draw_text("A", 10, 20, 9, kScreen);
    // Rows 21..27 of A: 08 14 22 41 7F 41 41, bit 0 at column 17.
    Points expected;
    const uint8_t rows[] = {0x08, 0x14, 0x22, 0x41, 0x7F, 0x41, 0x41};
    for (int r = 0; r < 7; ++r) {
        for (int b = 0; b < 8; ++b) {
            if (rows[r] >> b & 1) expected.insert({17 + b, 21 + r});
        }
    }
    EXPECT_EQ(lit(kScreen), expected);
    EXPECT_TRUE(expected.count({20, 21})) << "the apex";
    EXPECT_EQ(screen()[21 * 320 + 20], 9);
}

TEST_F(TextTest, TextsThatDrawAlike) {
    const struct { std::string a, b; } cases[] = {{"Ab1", "aB1"}, {":x:y", " X Y"}, {"", "  "}};
    for (const auto& c : cases) {
        clear_page(0, kScreen);
        clear_page(0, back_page);
        draw_text(c.a, 30, 50, 1, kScreen);
        draw_text(c.b, 30, 50, 1, back_page);
        EXPECT_EQ(lit(kScreen), lit(back_page)) << '"' << c.a << "\" and \"" << c.b << '"';
        EXPECT_EQ(lit(kScreen).empty(), c.a.empty()) << '"' << c.a << '"';
    }
}

TEST_F(TextTest, TextIsClippedAndLeavesTheBackground) {
    clear_page(4, kScreen);
    draw_text("-", -7, 0, 1, kScreen);  // the bar on row 4, columns 0..6: only 1..6 show
    for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(screen()[4 * 320 + x], x >= 1 && x <= 6 ? 1 : 4) << x;
    }
    draw_text("8", 32767, 0, 1, kScreen);  // far past the right edge: nothing, no wrap
    draw_text(std::string(300, '-'), 0, 196, 2, kScreen);  // bar row 200 is off the page
    for (int i = 64000; i < 65536; ++i) ASSERT_EQ(screen()[i], 0) << i;
}

TEST_F(TextTest, OnlyTheFirst255CharactersAreDrawn) {
    // Characters 255 and 256 would start at columns 8 * 255 - 1 - 2000 = 39 and 47.
    draw_text(std::string(256, '-'), -2000, 10, 1, kScreen);
    EXPECT_EQ(screen()[14 * 320 + 40], 1);
    EXPECT_EQ(screen()[14 * 320 + 47], 0);
}

}  // namespace
}  // namespace gfx13::testing
