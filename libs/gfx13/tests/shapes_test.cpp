// The line walk, its clipping, the circle and the quadrilateral fill.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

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

// The fill and the clipped line as the system defines them, pixel by pixel into a plain page:
// one division per row and edge, one clip test per point.
std::vector<uint8_t> plain_quad(const int16_t (&c)[8]) {
    std::vector<uint8_t> page(kPageBytes, 0);
    const int32_t ys[4] = {c[1], c[3], c[5], c[7]};
    const int32_t ymin = std::max(*std::min_element(ys, ys + 4), 0);
    const int32_t ymax = std::min(*std::max_element(ys, ys + 4), 199);
    for (int32_t y = ymin; y <= ymax; ++y) {
        int64_t left = 320, right = -1;
        for (int e = 0; e < 4; ++e) {
            const int a = (e + 3) % 4, b = e;
            const int64_t xa = c[2 * a], ya = c[2 * a + 1], xb = c[2 * b], yb = c[2 * b + 1];
            if (ya == yb || y < std::min(ya, yb) || y > std::max(ya, yb)) continue;
            const int64_t xc = xa + ((y - ya) * (xb - xa)) / (yb - ya);
            left = std::min(left, xc);
            right = std::max(right, xc);
        }
        left = std::max<int64_t>(left, 0);
        right = std::min<int64_t>(right, 319);
        for (int64_t x = left; x < right; ++x) page[y * 320 + x] = 1;
    }
    return page;
}

std::vector<uint8_t> plain_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    std::vector<uint8_t> page(kPageBytes, 0);
    const int32_t dx = x2 - x1, dy = y2 - y1;
    const int32_t sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    const bool long_x = std::abs(dx) > std::abs(dy);
    const int32_t long_len = long_x ? std::abs(dx) : std::abs(dy);
    const int32_t short_len = long_x ? std::abs(dy) : std::abs(dx);
    int32_t acc = long_len / 2, x = x1, y = y1;
    for (int32_t i = 0; i <= long_len; ++i) {
        if (x >= 1 && x <= 319 && y >= 1 && y <= 199) page[y * 320 + x] = 1;
        acc += short_len;
        if (acc >= long_len) {
            acc -= long_len;
            x += sx;
            y += sy;
        } else if (long_x) {
            x += sx;
        } else {
            y += sy;
        }
    }
    return page;
}

// Coordinates on the screen, around its borders, and anywhere in the 16-bit range.
class Coordinates {
  public:
    int16_t x() { return pick(320); }
    int16_t y() { return pick(200); }

  private:
    int16_t pick(int size) {
        switch (std::uniform_int_distribution<int>(0, 4)(rng_)) {
            case 0:
            case 1:
                return in(0, size - 1);
            case 2:
                return in(-3, 2);
            case 3:
                return static_cast<int16_t>(size - 3 + in(0, 5));
            default:
                return in(-32768, 32767);
        }
    }
    int16_t in(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::mt19937 rng_{2024};
};

TEST_F(ShapesTest, FillQuadAndLineMatchThePlainWalkOverManyCases) {
    Coordinates pick;
    const int16_t extremes[][8] = {
        {-32768, -32768, 32767, 32767, -32768, 32767, 32767, -32768},
        {32767, -32768, -32768, 32767, 32767, 32767, -32768, -32768},
        {0, 0, 319, 0, 319, 199, 0, 199},
        {319, 199, 1, 1, 319, 1, 1, 199},
        {160, -32768, 161, 32767, 159, 32767, 160, -32768},
    };
    for (int n = 0; n < 6000; ++n) {
        int16_t c[8];
        if (n < static_cast<int>(std::size(extremes))) {
            std::copy(std::begin(extremes[n]), std::end(extremes[n]), c);
        } else {
            for (int k = 0; k < 8; k += 2) c[k] = pick.x(), c[k + 1] = pick.y();
        }
        clear_page(0, kScreen);
        fill_quad(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 1, kScreen);
        ASSERT_EQ(std::memcmp(screen(), plain_quad(c).data(), kPageBytes), 0)
            << "quad " << c[0] << "," << c[1] << " " << c[2] << "," << c[3] << " " << c[4] << ","
            << c[5] << " " << c[6] << "," << c[7];
        clear_page(0, kScreen);
        draw_line(c[0], c[1], c[2], c[3], 1, kScreen);
        ASSERT_EQ(std::memcmp(screen(), plain_line(c[0], c[1], c[2], c[3]).data(), kPageBytes), 0)
            << "line " << c[0] << "," << c[1] << " to " << c[2] << "," << c[3];
    }
}

}  // namespace
}  // namespace gfx13::testing
