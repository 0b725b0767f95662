// The built-in font's measures and the drawing of characters and strings.
#include "vgakit/gtext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "page_probe.h"
#include "pc/testing.h"
#include "vgakit/screen.h"
#include "vgakit/screen_state.h"

namespace {

using namespace vgakit;
using namespace vgakit::testing;

// Drawing with the built-in font on the cleared page 2.
class Text : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::testing::boot();
        StartScreen();
        StartGText();
        OpenGraphics(2);
        SetActivePage(2);
        ClearPage(0);
    }
    void TearDown() override { CloseGraphics(); }
    Points Drawn() const { return PixelsNot(PageTable[2], 0); }
};

// The pixels of "0" with its top-left at (x, y).
Points Zero(int x, int y) {
    std::vector<Span> runs = {{y, x, x + 2},         {y + 1, x, x},         {y + 1, x + 2, x + 2},
                              {y + 2, x, x},         {y + 2, x + 2, x + 2}, {y + 3, x, x},
                              {y + 3, x + 2, x + 2}, {y + 4, x, x + 2}};
    return PointsOfSpans(runs);
}

TEST_F(Text, WidthsComeFromTheRightmostColumnOfEachGlyph) {
    struct Case {
        std::string text;
        uint16_t width;
    } cases[] = {
        {"Rate:", 18},
        {"", 0},
        {"1", 2},
        {"I", 2},
        {"i", 2},
        {".", 2},
        {":", 2},
        {"0", 4},
        {"a", 4},
        {"N", 5},
        {"Q", 5},
        {"M", 6},
        {"W", 6},
        {" ", 4},
        {"&", 4},
        {"{", 4},
        {"~", 4},
        {"\t", 7},
        {"\xDB", 5},
        {"\xDE", 5},
        {std::string(1, '\0'), 4},
        {std::string(300, '1'), 510},  // only 255 characters count
    };
    for (const Case& c : cases) EXPECT_EQ(TextWidth(c.text), c.width) << '"' << c.text << '"';
}

TEST_F(Text, ZeroLiesInFiveRowsFromTheTopLeft) {
    DrawText(1, 1, 255, "0");
    EXPECT_EQ(Drawn(), Zero(1, 1));
}

TEST_F(Text, CommaHasATailOnTheSixthRow) {
    DrawText(10, 50, 255, ",");
    EXPECT_EQ(Drawn(), (Points{{11, 54}, {10, 55}}));
}

TEST_F(Text, TheRowAboveCharacterNineLandsOnTheTopRow) {
    DrawChar(20, 20, 9, 1);
    const Points drawn = Drawn();
    for (int x = 21; x <= 24; ++x) EXPECT_TRUE(drawn.count({x, 20})) << x;
    EXPECT_EQ(drawn.count({20, 20}) + drawn.count({25, 20}), 0u);
    EXPECT_TRUE(drawn.count({22, 24}) && drawn.count({23, 24}));  // row 13 = 30h
}

TEST_F(Text, CharactersWithoutAGlyphDrawNothingAndAdvanceFour) {
    for (const char* text : {" 0", "&0", "{0"}) {
        SCOPED_TRACE(text);
        ClearPage(0);
        DrawText(1, 1, 255, text);
        EXPECT_EQ(Drawn(), Zero(5, 1));
    }
    ClearPage(0);
    DrawText(1, 1, 255, "");
    EXPECT_EQ(Drawn(), Points{});
}

TEST_F(Text, TextIsTransparentOverThePage) {
    ClearPage(9);
    DrawText(1, 1, 255, "0");
    const Points notBackground = PixelsNot(PageTable[2], 9);
    EXPECT_EQ(notBackground, Zero(1, 1));
}

TEST_F(Text, NegativeXCentresTheText) {
    DrawText(-1, 100, 255, "Rate:");
    const Points drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    int leftmost = 320, rightmost = -1;
    for (const Point& p : drawn) {
        leftmost = std::min(leftmost, p.first);
        rightmost = std::max(rightmost, p.first);
    }
    EXPECT_EQ(leftmost, 151);        // 160 - 18 div 2
    EXPECT_EQ(rightmost, 151 + 16);  // the colon is the last column before the gap
}

TEST_F(Text, PixelsBeyondThePageAreDropped) {
    // Text is not clipped, so rows run on into the next; only bytes off the page are dropped.
    DrawChar(-2, 0, 'W', 3);     // column 0 of the top row falls before the page start
    DrawChar(318, 197, 'W', 3);  // rows 3 and 4 fall past the page end
    const Points drawn = Drawn();
    EXPECT_TRUE(drawn.count({2, 0}));      // column 4 of the top row
    EXPECT_TRUE(drawn.count({318, 199}));  // column 0 of the third row
    EXPECT_FALSE(drawn.count({0, 0}));
}

}  // namespace
