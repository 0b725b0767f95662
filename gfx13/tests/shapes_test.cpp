// The line walk, its clipping, the circle and the quadrilateral fill.
#include <cmath>

#include "fixture.h"

namespace gfx13::testing {
namespace {

using ShapesTest = GraphicsTest;

TEST_F(ShapesTest, DrawLinePlotsTheWalk) {
    const struct {
        int16_t x1, y1, x2, y2;
        Points expected;
    } cases[] = {
        {1, 1, 4, 2, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 1, 1, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},  // acc = 1 first: the step comes late
        {5, 5, 5, 5, {{5, 5}}},
        {10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},  // |dx| = |dy|: diagonal
        {10, 13, 13, 10, {{10, 13}, {11, 12}, {12, 11}, {13, 10}}},
        {20, 20, 21, 24, {{20, 20}, {20, 21}, {21, 22}, {21, 23}, {21, 24}}},  // long axis y
        {30, 7, 26, 7, {{26, 7}, {27, 7}, {28, 7}, {29, 7}, {30, 7}}},
        {0, 0, 3, 0, {}},                // row 0 is never drawn
        {0, 5, 2, 5, {{1, 5}, {2, 5}}},  // nor column 0
        {318, 198, 322, 202, {{318, 198}, {319, 199}}},
        {-3, 3, 3, 3, {{1, 3}, {2, 3}, {3, 3}}},  // the walk starts off the screen
    };
    for (const auto& c : cases) {
        clear_page(0, kScreen);
        draw_line(c.x1, c.y1, c.x2, c.y2, 5, kScreen);
        EXPECT_EQ(lit(kScreen), c.expected)
            << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
    }
}

TEST_F(ShapesTest, UnclippedLineWritesRowAndColumnZero) {
    draw_line(0, 0, 319, 0, 5, kScreen);
    EXPECT_TRUE(lit(kScreen).empty());
    draw_line_unclipped(0, 0, 319, 0, 5, kScreen);
    draw_line_unclipped(0, 199, 0, 1, 6, kScreen);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(screen()[x], 5) << x;
    for (int y = 1; y < 200; ++y) ASSERT_EQ(screen()[y * 320], 6) << y;
    EXPECT_EQ(lit(kScreen).size(), 320u + 199u);
}

TEST_F(ShapesTest, FarLinesWalkToTheEndWithoutWrapping) {
    // An axis through the whole 16-bit range shows only its on-screen part; the same line on
    // the unclipped walk never leaves the page either.
    draw_line(-32768, 90, 32767, 90, 1, kScreen);
    Points row;
    for (int x = 1; x <= 319; ++x) row.insert({x, 90});
    EXPECT_EQ(lit(kScreen), row);
    clear_page(0, kScreen);
    draw_line(-32768, -32768, 32767, 32767, 1, kScreen);
    for (const auto& [x, y] : lit(kScreen)) EXPECT_EQ(x, y);
}

TEST_F(ShapesTest, CircleHasItsVerticesEvery12Degrees) {
    draw_circle(160, 90, 10, 255, kScreen);
    const Points points = lit(kScreen);
    // Straight below and above the centre, then 60, 84 and 96 degrees round from below.
    for (const Point& v : {Point{160, 100}, Point{160, 80}, Point{169, 95}, Point{170, 91},
                           Point{170, 89}, Point{151, 95}, Point{150, 91}}) {
        EXPECT_TRUE(points.count(v)) << v.first << ", " << v.second;
    }
    for (const auto& [x, y] : points) {
        const double r = std::hypot(x - 160, y - 90);
        EXPECT_TRUE(r > 8.9 && r < 11) << x << ", " << y << " at " << r;  // on the chords
    }
}

TEST_F(ShapesTest, CircleEdgeCases) {
    draw_circle(50, 60, 0, 1, kScreen);
    EXPECT_EQ(lit(kScreen), (Points{{50, 60}}));
    clear_page(0, kScreen);
    // Vertices far past the 16-bit range are held to it: the chords still end.
    draw_circle(32767, -32768, 65535, 1, kScreen);
    draw_circle(160, 100, 65535, 1, kScreen);
    EXPECT_TRUE(lit(kScreen).empty());
}

TEST_F(ShapesTest, FillQuadRows) {
    const struct {
        const char* name;
        int16_t c[8];
        int rows_from, rows_to, left, right;  // rows filled, each from left to right - 1
    } cases[] = {
        {"square", {0, 0, 100, 0, 100, 100, 0, 100}, 0, 100, 0, 100},
        {"flat on one row", {10, 50, 20, 50, 30, 50, 40, 50}, 0, -1, 0, 0},
        {"beyond the screen", {-50, -50, 400, -50, 400, 300, -50, 300}, 0, 199, 0, 319},
        {"all below", {0, 200, 10, 200, 10, 210, 0, 210}, 0, -1, 0, 0},
        {"at the 16-bit limits",
         {-32768, -32768, 32767, -32768, 32767, 32767, -32768, 32767},
         0,
         199,
         0,
         319},
    };
    for (const auto& c : cases) {
        clear_page(0, kScreen);
        fill_quad(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5], c.c[6], c.c[7], 3, kScreen);
        Points expected;
        for (int y = c.rows_from; y <= c.rows_to; ++y) {
            for (int x = c.left; x < c.right; ++x) expected.insert({x, y});
        }
        EXPECT_EQ(lit(kScreen), expected) << c.name;
    }
}

TEST_F(ShapesTest, FillQuadCrossingsTruncateTowardZero) {
    // A triangle (corner 4 repeats corner 1), left edges 1-2 from (10, 0) to (0, 3) and 2-3
    // from (0, 3) to (10, 6), right edge 3-4 at x = 10. Row 1: 10 + (1 * -10) / 3 = 10 - 3 = 7;
    // row 4: 0 + (1 * 10) / 3 = 3. Rows 0 and 6 have left = right and get nothing.
    fill_quad(10, 0, 0, 3, 10, 6, 10, 0, 2, back_page);
    const int lefts[] = {10, 7, 4, 0, 3, 6, 10};
    for (int y = 0; y <= 6; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool filled = x >= lefts[y] && x < 10;
            ASSERT_EQ(back()[y * 320 + x] == 2, filled) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace gfx13::testing
