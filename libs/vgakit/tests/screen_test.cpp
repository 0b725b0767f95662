// Pages, the processor test, clipped lines, polygon fill and the palette of the screen module.
#include "vgakit/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "page_probe.h"
#include "pc/heap.h"
#include "pc/memory.h"
#include "pc/runtime.h"
#include "pc/testing.h"
#include "pc/video.h"
#include "vgakit/objects.h"
#include "vgakit/screen_state.h"

namespace {

using namespace vgakit;
using namespace vgakit::testing;

// Page 1 is this screen memory itself, so tests look here for what a viewer would see and in
// PageTable[2] for what has been drawn but not yet copied.
uint8_t* Screen() {
    return pc::segment(pc::kGraphicsSegment);
}

// Graphics open with two pages, drawing on the cleared page 2.
class TwoPages : public ::testing::Test {
  protected:
    // The order matters: the machine is booted before the module starts, and opening leaves page 1
    // active, so page 2 has to be selected before the clear. Everything a test draws then lands on
    // page 2.
    void SetUp() override {
        pc::testing::boot();
        StartScreen();
        OpenGraphics(2);
        SetActivePage(2);
        ClearPage(0);
    }
    // Gives page 2 back to the heap, so a pointer taken from Page2() must not outlive the test
    // body.
    void TearDown() override { CloseGraphics(); }
    const uint8_t* Page2() const { return PageTable[2]; }
};

TEST(Processor, TheMachineIsAn80486InVirtual8086Mode) {
    // Detection gives the raw code 7; StartScreen stores the class derived from it, which is 6.
    EXPECT_EQ(DetectProcessor(), 7);
    StartScreen();
    EXPECT_EQ(ProcessorClass, 6);
    // The first class with 32-bit clears and copies is that of an 80386 in protected mode.
    struct Case {
        // The class is the code minus one, except that code 0 stays 0, so codes 0 and 1 share
        // class 0.
        uint8_t code, cls;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 8}};
    for (const Case& c : cases) EXPECT_EQ(ProcessorClassOf(c.code), c.cls) << int(c.code);
}

TEST_F(TwoPages, SixteenAndThirtyTwoBitPathsProduceTheSameBytes) {
    std::vector<uint8_t> pattern(kPageBytes);
    // The row term breaks the 256-byte period of i * 7: bytes 64 and 320 would both be 192, but
    // the second becomes 193. A copy displaced by 256 bytes therefore shows up.
    for (uint32_t i = 0; i < kPageBytes; ++i) pattern[i] = uint8_t(i * 7 + i / 320);
    // One class from each side of the 32-bit threshold; both must pass the same checks.
    for (uint8_t cls : {3, 6}) {
        SCOPED_TRACE(int(cls));
        ProcessorClass = cls;
        std::memcpy(PageTable[2], pattern.data(), kPageBytes);
        CopyPage(2, 1);
        EXPECT_EQ(std::memcmp(Screen(), pattern.data(), kPageBytes), 0);
        // Page 2 still holds the pattern here, so any byte the clear misses is reported as a
        // point. The next clear uses another value for the same reason.
        ClearPage(0xA5);
        EXPECT_EQ(PixelsNot(Page2(), 0xA5), Points{});
        FastClearPage(0x3C);
        EXPECT_EQ(PixelsNot(Page2(), 0x3C), Points{});
    }
}

TEST(Graphics, OpenAndCloseKeepThePagesAndTheModeInStep) {
    pc::testing::boot();
    StartScreen();
    // Baseline for the heap checks below: whatever opening takes, closing must give back exactly.
    const uint32_t freeBefore = pc::heap::total_free();
    OpenGraphics(2);
    EXPECT_EQ(pc::bios_video_mode(), pc::kModeGraphics);
    EXPECT_EQ(PageCount, 2);
    // Opening two pages still leaves the visible one active, which is why drawing off screen needs
    // SetActivePage(2) first.
    EXPECT_EQ(ActivePageNo, 1);
    // Only page 2 costs heap: its 320 * 200 = 64000 pixels and 4 bytes more.
    EXPECT_EQ(pc::heap::total_free(), freeBefore - 64004);
    EXPECT_EQ(PixelsNot(PageTable[2], 0), Points{});  // a copy of the cleared screen
    // The kit's palette, not the VGA's.
    EXPECT_EQ(pc::dac_register(6), (pc::DacEntry{42, 21, 0}));
    EXPECT_EQ(pc::dac_register(22), (pc::DacEntry{35, 15, 0}));
    EXPECT_EQ(pc::dac_register(122), (pc::DacEntry{50, 63, 51}));
    EXPECT_EQ(pc::dac_register(254), (pc::DacEntry{63, 63, 16}));

    SetActivePage(2);
    DrawLine(0, 0, 319, 199, 9);
    EXPECT_EQ(PixelsNot(Screen(), 0), Points{});  // nothing shows until the copy
    CopyPage(2, 1);
    // Offset 199 * 320 + 319 = 63999 is the last byte of the page, so this checks both the end of
    // the line and the end of the copy.
    EXPECT_EQ(Screen()[199 * 320 + 319], 9);

    CloseGraphics();
    EXPECT_EQ(pc::bios_video_mode(), pc::kModeColourText);
    EXPECT_EQ(PageCount, 1);
    EXPECT_EQ(pc::heap::total_free(), freeBefore);
    DrawLine(0, 0, 10, 0, 9);  // the freed page is never drawn through
    ClearPage(1);

    // A single page is the screen itself, so neither opening nor closing moves the heap total.
    OpenGraphics(1);
    EXPECT_EQ(pc::heap::total_free(), freeBefore);
    CloseGraphics();
    EXPECT_EQ(pc::heap::total_free(), freeBefore);
}

TEST_F(TwoPages, PageNumbersThatAreNotOpenAreRefused) {
    // With two pages open, 0 lies below the valid range and 3 is the first number above it; the
    // others lie further out.
    for (uint8_t page : {0, 3, 8, 9, 255}) {
        SetActivePage(page);
        EXPECT_EQ(ActivePageNo, 2) << int(page);
        // The refused number is tried both as source and as target, each time paired with the
        // valid page 1.
        CopyPage(page, 1);
        CopyPage(1, page);
    }
    OpenGraphics(9);  // more pages than the kit keeps: nothing happens
    EXPECT_EQ(PageCount, 2);
    EXPECT_EQ(ActivePageNo, 2);
}

TEST(GraphicsDeathTest, APageTheHeapCannotHoldStopsWithError203BeforeTheModeChanges) {
    // Size minus free is what the heap uses for itself, so adding 64003 leaves one byte less than
    // the 64004 that page 2 takes. The exit procedure prints the BIOS mode while the program ends;
    // mode 3 in the output shows that the text mode was still set when the allocation failed.
    EXPECT_EXIT(
        {
            pc::testing::boot(
                {.heap_bytes = 64003 + (pc::heap::size_bytes() - pc::heap::total_free())});
            pc::set_exit_proc([] { std::fprintf(stderr, "mode %d ", pc::bios_video_mode()); });
            StartScreen();
            OpenGraphics(2);
        },
        ::testing::ExitedWithCode(203), "^mode 3 Runtime error 203 at ");
}

TEST_F(TwoPages, DrawLineClipsAndDrawsFromTheLeftEnd) {
    std::vector<Span> row100 = {{100, 0, 319}};
    std::vector<Span> diagonal200;
    // Both extreme diagonals have x equal to y, so clipping must leave exactly (0,0) to (199,199):
    // the bottom edge ends the line before the right edge does.
    for (int i = 0; i < 200; ++i) diagonal200.push_back({i, i, i});
    std::vector<Span> diagonal11;
    for (int i = 0; i <= 10; ++i) diagonal11.push_back({i, i, i});
    // The exact y values for x = 0 to 5 are 0, 0.4, 0.8, 1.2, 1.6 and 2, rounded to the nearest
    // row. The same set is expected with the ends swapped.
    const Points shallow = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
    struct Case {
        const char* name;
        int16_t x1, y1, x2, y2;
        // Compared as a set, so a missing pixel fails as surely as an extra one. In the tie case,
        // y is 0.5 at x = 1 and 1.5 at x = 3, and both go to the higher row.
        Points expected;
    } cases[] = {
        {"across the screen, both ends clipped", -50, 100, 400, 100, PointsOfSpans(row100)},
        {"both ends above the top", -10, -5, 300, -1, {}},
        {"both ends right of the screen", 320, 0, 500, 199, {}},
        {"passing outside a corner", -10, 5, 5, -10, {}},
        {"one pixel", 10, 10, 10, 10, {{10, 10}}},
        {"shallow", 0, 0, 5, 2, shallow},
        {"shallow, drawn backwards", 5, 2, 0, 0, shallow},
        {"a tie steps the minor axis", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {"steep", 0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {"rising", 0, 5, 5, 3, {{0, 5}, {1, 5}, {2, 4}, {3, 4}, {4, 3}, {5, 3}}},
        {"vertical, upwards", 3, 5, 3, 1, {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}},
        {"diagonal from above the corner", -10, -10, 10, 10, PointsOfSpans(diagonal11)},
        {"the 16-bit extremes", -32768, -32768, 32767, 32767, PointsOfSpans(diagonal200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty page; otherwise the points of earlier lines would be
        // counted too.
        ClearPage(0);
        DrawLine(c.x1, c.y1, c.x2, c.y2, 7);
        EXPECT_EQ(PixelsNot(Page2(), 0), c.expected);
    }
}

TEST_F(TwoPages, FillPolygonFillsBetweenTheOutermostCrossings) {
    struct Corner {
        int16_t x, y;
    };
    std::vector<Span> block = {};
    // Both border rows and both border columns belong to the fill, so corners at 10 and 20 give 11
    // rows of 11 pixels.
    for (int y = 10; y <= 20; ++y) block.push_back({y, 10, 20});
    std::vector<Span> cornerBlock;
    // The square from -5 to 5 keeps only its part from 0 to 5 on each axis.
    for (int y = 0; y <= 5; ++y) cornerBlock.push_back({y, 0, 5});
    std::vector<Span> movedBlock;
    for (int y = 60; y <= 70; ++y) movedBlock.push_back({y, 110, 120});
    std::vector<Span> triangle;
    // The slanted edge runs from (4,0) to (0,4), so row 1 ends at x = 3 and row 4 is the single
    // pixel x = 0.
    for (int y = 0; y <= 4; ++y) triangle.push_back({y, 0, 4 - y});
    std::vector<Span> whole;
    for (int y = 0; y < 200; ++y) whole.push_back({y, 0, 319});
    struct Case {
        const char* name;
        std::vector<Corner> corners;
        int16_t dx, dy;
        // For the two-corner case, row 1 lies halfway along the edge. Walked from (0,0) the offset
        // 0.5 rounds to x = 1; walked from (1,2) the offset -0.5 rounds to -1 and gives x = 0.
        // Both pixels are therefore set.
        Points expected;
    } cases[] = {
        {"no corners", {}, 0, 0, {}},
        {"one corner", {{5, 5}}, 0, 0, {}},
        // One edge crossed from each end: the two roundings differ on row 1.
        {"two corners", {{0, 0}, {1, 2}}, 0, 0, {{0, 0}, {0, 1}, {1, 1}, {1, 2}}},
        {"the 11 x 11 block", {{10, 10}, {20, 10}, {20, 20}, {10, 20}}, 0, 0, PointsOfSpans(block)},
        {"moved by (100, 50)",
         {{10, 10}, {20, 10}, {20, 20}, {10, 20}},
         100,
         50,
         PointsOfSpans(movedBlock)},
        {"a triangle", {{0, 0}, {4, 0}, {0, 4}}, 0, 0, PointsOfSpans(triangle)},
        {"partly off the top left",
         {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}},
         0,
         0,
         PointsOfSpans(cornerBlock)},
        {"wholly right of the screen", {{320, 10}, {330, 10}, {330, 20}, {320, 20}}, 0, 0, {}},
        {"wholly below the screen", {{10, 200}, {20, 200}, {20, 210}}, 0, 0, {}},
        {"the 16-bit extremes",
         {{-32768, -32768}, {32767, -32768}, {32767, 32767}, {-32768, 32767}},
         0,
         0,
         PointsOfSpans(whole)},
        {"extremes moved past the 16-bit range",
         {{32767, 32767}, {32000, 32767}, {32000, 32000}},
         32767,
         32767,
         {}},
    };
    // One object serves all cases, so Done(false) must leave it fit for the next Init.
    Polygon poly;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearPage(0);
        // Taken before the first vertex is added, so the last check of the loop proves that Done
        // returned all vertex memory.
        const uint32_t freeBefore = pc::heap::total_free();
        poly.Init();
        for (const Corner& k : c.corners) poly.AddVertex(k.x, k.y);
        EXPECT_EQ(poly.VertexCount(), int16_t(c.corners.size()));
        FillPolygon(c.dx, c.dy, poly, 5);
        EXPECT_EQ(PixelsNot(Page2(), 0), c.expected);
        // False keeps the object itself, which is a local variable here, and releases only its
        // vertices.
        poly.Done(false);
        EXPECT_EQ(poly.VertexCount(), 0);
        EXPECT_EQ(poly.Head, nullptr);
        EXPECT_EQ(pc::heap::total_free(), freeBefore);
    }
}

// The fill written out as the row-by-row walk over every edge, with the per-row quotient times
// product rounding; the kit's fill must set exactly the same pixels for any corners.
std::vector<uint8_t> FillByFormula(const std::vector<std::pair<int16_t, int16_t>>& corners,
                                   int16_t dx, int16_t dy, uint8_t colour) {
    std::vector<uint8_t> page(kPageBytes, 0);
    if (corners.empty()) return page;
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (const auto& [x, y] : corners) {
        top = std::min(top, int32_t(y) + dy);
        bottom = std::max(bottom, int32_t(y) + dy);
    }
    // Rows are clamped to the page, which also keeps the index into the 64000 bytes in range.
    for (int32_t y = std::max(top, 0); y <= std::min(bottom, 199); ++y) {
        // An empty interval to start with: a row that no edge crosses keeps 320 to -1 and paints
        // nothing.
        int64_t left = 320, right = -1;
        for (size_t k = 0; k < corners.size(); ++k) {
            // Each corner is paired with the one before it, and corner 0 with the last, which
            // closes the outline. Adding the size before subtracting 1 keeps the unsigned index
            // from wrapping.
            const auto& [px, py] = corners[(k + corners.size() - 1) % corners.size()];
            const auto& [cx, cy] = corners[k];
            const int32_t y0 = int32_t(py) + dy, y1 = int32_t(cy) + dy;
            // Level edges are skipped, as their slope would divide by zero; the edges that meet
            // them supply the ends of that row. Both end rows of an edge count. A single corner
            // pairs with itself and is skipped here too.
            if (py == cy || y < std::min(y0, y1) || y > std::max(y0, y1)) continue;
            const double q = double(cx - px) / double(cy - py);
            // The offset is measured from the edge's first corner and std::round takes halves away
            // from zero, so the direction of an edge can change the result by one pixel.
            const int64_t x = int32_t(px) + dx + int64_t(std::round(double(y - y0) * q));
            // Only the outermost crossings are kept, so a notch in a concave outline is filled
            // over.
            left = std::min(left, x);
            right = std::max(right, x);
        }
        // Clipping comes after rounding, so an edge starting far off the screen still has its
        // crossings computed from its true corners.
        for (int64_t x = std::max<int64_t>(left, 0); x <= std::min<int64_t>(right, 319); ++x) {
            page[size_t(y * 320 + x)] = colour;
        }
    }
    return page;
}

TEST_F(TwoPages, FillPolygonMatchesTheRowByRowFormula) {
    // A fixed seed makes every run draw the same polygons, so a reported number can be reproduced.
    uint32_t seed = 12345;
    auto next = [&seed](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so they are shifted out.
        // Both lo and hi can come up.
        return lo + int((seed >> 8) % uint32_t(hi - lo + 1));
    };
    Polygon poly;
    for (int n = 0; n < 3000; ++n) {
        // Small faces like a fine mesh's, faces across the screen, and far-off corners.
        const int reach = n % 3 == 0 ? 6 : (n % 3 == 1 ? 400 : 32767);
        const int cx = next(-20, 340), cy = next(-20, 220);
        std::vector<std::pair<int16_t, int16_t>> corners;
        // Zero, one and two corners are included on purpose of coverage: the formula handles them
        // without a special outline.
        const int count = next(0, 6);
        for (int k = 0; k < count; ++k) {
            // A centre of 340 plus a reach of 32767 is 33107, which would wrap to a negative
            // coordinate without the clamp.
            corners.push_back({int16_t(std::clamp(cx + next(-reach, reach), -32768, 32767)),
                               int16_t(std::clamp(cy + next(-reach, reach), -32768, 32767))});
        }
        // Moves in x come every fifth polygon and in y every seventh, so both occur together only
        // when n is a multiple of 35.
        const int16_t dx = int16_t(n % 5 == 0 ? next(-30, 30) : 0);
        const int16_t dy = int16_t(n % 7 == 0 ? next(-30, 30) : 0);
        ClearPage(0);
        poly.Init();
        for (const auto& [x, y] : corners) poly.AddVertex(x, y);
        FillPolygon(dx, dy, poly, 9);
        poly.Done(false);
        // Compares the whole page, so stray pixels outside the polygon fail too. The assertion
        // ends the test at the first mismatch.
        ASSERT_EQ(std::memcmp(Page2(), FillByFormula(corners, dx, dy, 9).data(), kPageBytes), 0)
            << "polygon " << n;
    }
}

TEST_F(TwoPages, APolygonMadeWithNewFreesItselfThroughDone) {
    // Taken before the object exists, so the final comparison covers the object as well as its two
    // vertices.
    const uint32_t freeBefore = pc::heap::total_free();
    Polygon* poly = new Polygon;
    poly->AddVertex(1, 2);
    poly->AddVertex(3, 4);
    EXPECT_LT(pc::heap::total_free(), freeBefore);
    // True releases the object along with its vertices; the pointer must not be used afterwards.
    poly->Done(true);
    EXPECT_EQ(pc::heap::total_free(), freeBefore);
}

TEST_F(TwoPages, DrawSpanTakesEitherOrderAndStaysInTheClipWindow) {
    // The arguments are x, x, row and colour: this fills row 3 from 5 to 10 although the larger x
    // comes first.
    DrawSpan(10, 5, 3, 1);
    DrawSpan(-5, 400, 0, 2);
    std::vector<Span> runs = {{3, 5, 10}, {0, 0, 319}};
    EXPECT_EQ(PixelsNot(Page2(), 0), PointsOfSpans(runs));
}

TEST_F(TwoPages, SetColourKeepsSixBits) {
    // 64 has only bit 6 set, so keeping six bits turns it into 0, while 63 below passes unchanged.
    SetColour(64, 64, 64, 64);
    SetColour(255, 63, 63, 63);
    EXPECT_EQ(pc::dac_register(64), (pc::DacEntry{0, 0, 0}));
    EXPECT_EQ(pc::dac_register(255), (pc::DacEntry{63, 63, 63}));
}

}  // namespace
