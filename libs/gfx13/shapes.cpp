// Lines, the circle and the quadrilateral fill.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "gfx13/graph.h"
#include "gfx13/page_memory.h"

namespace gfx13 {

namespace {

int32_t sign(int32_t v) {
    return (v > 0) - (v < 0);
}

// The line walk: long + 1 points from (x1, y1) to (x2, y2), each handed to `plot`. In 32 bits,
// so any two 16-bit end points give an exact walk of at most 65536 points.
template <typename Plot>
void walk_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot) {
    const int32_t dx = x2 - x1, dy = y2 - y1;
    const int32_t sx = sign(dx), sy = sign(dy);
    const bool long_x = std::abs(dx) > std::abs(dy);
    const int32_t straight_x = long_x ? sx : 0, straight_y = long_x ? 0 : sy;
    const int32_t long_len = long_x ? std::abs(dx) : std::abs(dy);
    const int32_t short_len = long_x ? std::abs(dy) : std::abs(dx);
    int32_t acc = long_len / 2;
    int32_t x = x1, y = y1;
    for (int32_t i = 0; i <= long_len; ++i) {
        plot(x, y);
        acc += short_len;
        if (acc >= long_len) {
            acc -= long_len;
            x += sx;
            y += sy;
        } else {
            x += straight_x;
            y += straight_y;
        }
    }
}

int16_t clamp16(double v) {
    return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

// Hands `cross` each row y of ylo..yhi that the edge from (xa, ya) to (xb, yb) covers, with the
// edge's crossing xa + ((y - ya) * (xb - xa)) / (yb - ya), the product exact and the division
// truncated toward zero; a level edge covers no row. Along the edge, with u = |y - ya| and
// D = |yb - ya|, that quotient is sign(xb - xa) * floor(u * |xb - xa| / D), whose floor and
// remainder advance by fixed amounts per row: one division per edge instead of one per row.
template <typename Cross>
void cross_edge(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t ylo, int32_t yhi,
                Cross cross) {
    if (ya == yb) return;
    const int32_t step = yb > ya ? 1 : -1;
    const int32_t D = std::abs(yb - ya);
    const int32_t A = std::abs(xb - xa);
    const int32_t s = xb >= xa ? 1 : -1;
    // The rows ya + step * u for u = u0..u1 that lie in ylo..yhi.
    const int32_t u0 = std::max(0, step > 0 ? ylo - ya : ya - yhi);
    const int32_t u1 = std::min(D, step > 0 ? yhi - ya : ya - ylo);
    if (u0 > u1) return;
    // u0 and A are below 2^16, so u0 * A fits 32 unsigned bits. The divisions cost more than
    // the rest of a small quad, and an edge that starts on the screen, or is steeper than 45
    // degrees, needs none.
    const uint32_t ud = static_cast<uint32_t>(D), ua = static_cast<uint32_t>(A);
    int32_t f = 0, r = 0;
    if (u0 != 0) {
        const uint32_t n0 = static_cast<uint32_t>(u0) * ua;
        f = static_cast<int32_t>(n0 / ud);
        r = static_cast<int32_t>(n0 % ud);
    }
    int32_t fa = 0, ra = A;
    if (A >= D) {
        fa = static_cast<int32_t>(ua / ud);
        ra = static_cast<int32_t>(ua % ud);
    }
    int32_t y = ya + step * u0;
    for (int32_t u = u0;; ++u) {
        cross(y, xa + s * f);
        if (u == u1) break;
        y += step;
        f += fa;
        r += ra;
        // Without a branch: the carry follows the slope, which no predictor can foresee.
        const bool carry = r >= D;
        r -= carry ? D : 0;
        f += carry;
    }
}

}  // namespace

void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint16_t page) {
    uint8_t* p = page_memory(page);
    if (p == nullptr) return;
    if (inside_clip(x1, y1) && inside_clip(x2, y2)) {
        // Every point of the walk lies in the box of its end points, so each one passes the
        // clip test: the same walk, stepping through the page without it.
        const int32_t dx = x2 - x1, dy = y2 - y1;
        const int32_t sx = sign(dx), sy = sign(dy);
        const bool long_x = std::abs(dx) > std::abs(dy);
        const int32_t long_len = long_x ? std::abs(dx) : std::abs(dy);
        const int32_t short_len = long_x ? std::abs(dy) : std::abs(dx);
        const int32_t straight = long_x ? sx : sy * kPageWidth;
        const int32_t diagonal = sx + sy * kPageWidth;
        int32_t acc = long_len / 2;
        uint8_t* at = p + y1 * kPageWidth + x1;
        for (int32_t i = 0; i <= long_len; ++i) {
            *at = colour;
            acc += short_len;
            const bool step = acc >= long_len;
            acc -= step ? long_len : 0;
            at += step ? diagonal : straight;
        }
        return;
    }
    walk_line(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if (inside_clip(x, y)) p[y * kPageWidth + x] = colour;
    });
}

void draw_line_unclipped(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour,
                         uint16_t page) {
    uint8_t* p = page_memory(page);
    if (p == nullptr) return;
    walk_line(x1, y1, x2, y2, [&](int32_t x, int32_t y) { poke(p, x, y, colour); });
}

void draw_circle(int16_t cx, int16_t cy, uint16_t radius, uint8_t colour, uint16_t page) {
    // Vertices every 12 degrees from straight below the centre (angle 0 is +y); the last chord
    // ends at the first vertex. Far-off vertices are held to the 16-bit range.
    std::array<int16_t, 30> vx, vy;
    for (int i = 1; i <= 30; ++i) {
        const double a = i * std::numbers::pi / 15;
        vx[i - 1] = clamp16(std::round(cx + radius * std::sin(a)));
        vy[i - 1] = clamp16(std::round(cy + radius * std::cos(a)));
    }
    for (int i = 0; i < 30; ++i) {
        const int j = (i + 1) % 30;
        draw_line(vx[i], vy[i], vx[j], vy[j], colour, page);
    }
}

void fill_quad(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, int16_t x4,
               int16_t y4, uint8_t colour, uint16_t page) {
    const int32_t xs[4] = {x1, x2, x3, x4};
    const int32_t ys[4] = {y1, y2, y3, y4};
    const int32_t ymin = std::max<int32_t>(std::min({y1, y2, y3, y4}), 0);
    const int32_t ymax = std::min<int32_t>(std::max({y1, y2, y3, y4}), 199);
    if (ymin > ymax) return;
    int32_t left[200], right[200];
    for (int32_t y = ymin; y <= ymax; ++y) {
        left[y] = 320;
        right[y] = -1;
    }
    // Edges 4-1, 1-2, 2-3, 3-4, each over the rows it covers; the order of min and max does
    // not matter.
    for (int e = 0; e < 4; ++e) {
        const int a = (e + 3) % 4, b = e;
        cross_edge(xs[a], ys[a], xs[b], ys[b], ymin, ymax, [&](int32_t y, int32_t xc) {
            left[y] = std::min(left[y], xc);
            right[y] = std::max(right[y], xc);
        });
    }
    uint8_t* p = page_memory(page);
    if (p == nullptr) return;
    for (int32_t y = ymin; y <= ymax; ++y) {
        const int32_t l = std::max(left[y], 0), r = std::min(right[y], 319);
        // fill_span (l, r, y): pixels l .. r - 1.
        if (l < r) std::memset(p + y * kPageWidth + l, colour, static_cast<size_t>(r - l));
    }
}

}  // namespace gfx13
