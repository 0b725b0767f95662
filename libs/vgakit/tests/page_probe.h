// Reading pages back in tests: the set pixels of a page as a sorted list of points.
#pragma once
#include <cstdint>
#include <set>
#include <utility>

#include "vgakit/screen.h"

namespace vgakit::testing {

using Point = std::pair<int, int>;  // (x, y)
using Points = std::set<Point>;

// Every pixel of the 320x200 `page` that differs from `background`.
inline Points PixelsNot(const uint8_t* page, uint8_t background) {
    Points set;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (page[y * 320 + x] != background) set.insert({x, y});
        }
    }
    return set;
}

// The points of the runs (y, x from, x to), both ends included.
struct Span {
    int y, x1, x2;
};
template <typename Spans>
Points PointsOfSpans(const Spans& spans) {
    Points set;
    for (const Span& r : spans) {
        for (int x = r.x1; x <= r.x2; ++x) set.insert({x, r.y});
    }
    return set;
}

}  // namespace vgakit::testing
