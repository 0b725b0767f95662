// Pages, pixels and spans: where writes land, and that they never leave their page.
#include <cstring>

#include "fixture.h"
#include "pc/heap.h"
#include "pc/memory.h"

namespace gfx13::testing {
namespace {

using PagesTest = GraphicsTest;

TEST_F(PagesTest, ScreenIsTheGraphicsSegmentAndBackPageIsSeparate) {
    EXPECT_EQ(screen(), pc::segment(pc::kGraphicsSegment));
    ASSERT_NE(back(), nullptr);
    EXPECT_NE(back_page, kScreen);
    EXPECT_EQ(page_memory(0x1234), nullptr);
    put_pixel(0, 0, 9, 0x1234);  // a handle that names no page draws nothing
    EXPECT_TRUE(lit(kScreen).empty());
    EXPECT_TRUE(lit(back_page).empty());
}

TEST_F(PagesTest, AllocAndFreeChargeTheHeap64000Bytes) {
    const uint32_t with_page = pc::heap::total_free();
    free_page();
    EXPECT_EQ(pc::heap::total_free(), with_page + kPageBytes);
    EXPECT_EQ(page_memory(back_page), nullptr);
    alloc_page();
    EXPECT_EQ(pc::heap::total_free(), with_page);
}

TEST_F(PagesTest, ClearAndCopyMoveWholePages) {
    clear_page(7, back_page);
    put_pixel(319, 199, 3, back_page);
    copy_page(back_page, kScreen);
    EXPECT_EQ(screen()[0], 7);
    EXPECT_EQ(screen()[63998], 7);
    EXPECT_EQ(screen()[63999], 3);
    EXPECT_EQ(screen()[64000], 0) << "the copy stops at the page's end";
}

TEST_F(PagesTest, PutPixelAddressesRowByRow) {
    put_pixel(5, 2, 1, kScreen);
    put_pixel(-1, 3, 2, kScreen);  // no test: column -1 of row 3 is the last byte of row 2
    EXPECT_EQ(screen()[2 * 320 + 5], 1);
    EXPECT_EQ(screen()[3 * 320 - 1], 2);
}

TEST_F(PagesTest, PutPixelClippedKeepsOffColumnAndRowZero) {
    const struct {
        int16_t x, y;
        bool written;
    } cases[] = {{0, 50, false},   {50, 0, false},   {1, 1, true},    {319, 199, true},
                 {320, 10, false}, {10, 200, false}, {-5, 10, false}, {10, -5, false}};
    for (const auto& c : cases) {
        clear_page(0, kScreen);
        put_pixel_clipped(c.x, c.y, 4, kScreen);
        const Points expected = c.written ? Points{{c.x, c.y}} : Points{};
        EXPECT_EQ(lit(kScreen), expected) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST_F(PagesTest, FillSpanFillsUpToButNotIncludingX2) {
    const struct {
        int16_t x1, x2, y;
        int first, count;  // byte offset and length filled
    } cases[] = {
        {10, 20, 0, 10, 10},    // even length
        {10, 21, 5, 1610, 11},  // odd length: one byte alone, then pairs
        {10, 10, 5, 0, 0},      // empty
        {20, 10, 5, 0, 0},      // reversed: nothing, not a run over the page
        {0, 320, 199, 63680, 320},
    };
    for (const auto& c : cases) {
        clear_page(0, kScreen);
        fill_span(c.x1, c.x2, c.y, 6, kScreen);
        int count = 0, first = -1;
        for (int i = 0; i < 65536; ++i) {
            if (screen()[i] == 0) continue;
            if (first < 0) first = i;
            ++count;
        }
        EXPECT_EQ(count, c.count) << c.x1 << ".." << c.x2 << " row " << c.y;
        if (c.count > 0) {
            EXPECT_EQ(first, c.first) << c.x1 << ".." << c.x2 << " row " << c.y;
        }
    }
}

// The screen segment has 64 KiB, so bytes past the page are there to see; the off-screen block
// is exactly 64000 bytes, where the sanitizer build would catch a stray write.
TEST_F(PagesTest, WritesPastThePageNeverLandOutsideIt) {
    for (const uint16_t page : {kScreen, back_page}) {
        fill_span(-32768, 32767, 100, 3, page);  // clipped to the page: all of it
        put_pixel(0, 200, 1, page);
        put_pixel(319, 204, 1, page);
        put_pixel(32767, 32767, 1, page);
        put_pixel(-1, 0, 1, page);
        put_pixel(0, -32768, 1, page);
        fill_span(300, 320, 199, 2, page);  // the row's last pixels only
        fill_span(0, 320, 200, 2, page);
        draw_line_unclipped(0, 198, 0, 210, 4, page);
        draw_line_unclipped(318, 199, 330, 199, 4, page);
    }
    uint8_t* s = screen();
    for (int i = 64000; i < 65536; ++i) ASSERT_EQ(s[i], 0) << "byte " << i;
    EXPECT_EQ(s[63999], 4);
    EXPECT_EQ(s[63680 + 300], 2);
    EXPECT_EQ(s[0], 3);
    EXPECT_EQ(std::memcmp(s, back(), kPageBytes), 0);
}

TEST(PagesDeathTest, AllocPageOnAnExhaustedHeapStopsWith203) {
    EXPECT_EXIT(
        {
            pc::testing::boot({.heap_bytes = 63999});
            alloc_page();
        },
        ::testing::ExitedWithCode(203), "Runtime error 203 at");
}

}  // namespace
}  // namespace gfx13::testing
