// Lines, the circle and the quadrilateral fill.
#include <algorithm>
#include <cmath>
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

}  // namespace

void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint16_t page) {
    uint8_t* p = page_memory(page);
    if (p == nullptr) return;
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
    for (int32_t y = ymin; y <= ymax; ++y) {
        int64_t left = 320, right = -1;
        // Edges 4-1, 1-2, 2-3, 3-4.
        for (int e = 0; e < 4; ++e) {
            const int a = (e + 3) % 4, b = e;
            const int32_t ya = ys[a], yb = ys[b];
            if (ya == yb || y < std::min(ya, yb) || y > std::max(ya, yb)) continue;
            // The product needs more than 32 bits for far-off corners; truncating division.
            const int64_t xc = xs[a] + int64_t{y - ya} * (xs[b] - xs[a]) / (yb - ya);
            left = std::min(left, xc);
            right = std::max(right, xc);
        }
        left = std::max<int64_t>(left, 0);
        right = std::min<int64_t>(right, 319);
        if (left <= right) {
            fill_span(static_cast<int16_t>(left), static_cast<int16_t>(right),
                      static_cast<int16_t>(y), colour, page);
        }
    }
}

}  // namespace gfx13
