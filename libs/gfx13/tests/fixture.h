// A fresh headless machine in mode 13h for each test, with the off-screen page allocated, and
// helpers that read pages back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "gfx13/graph.h"
#include "gfx13/page_memory.h"
#include "pc/testing.h"

namespace gfx13::testing {

using Point = std::pair<int, int>;
using Points = std::set<Point>;

class GraphicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::testing::boot();
        set_graphics_mode();
        alloc_page();
        clear_page(0, back_page);
    }
    void TearDown() override { free_page(); }

    static uint8_t* screen() { return page_memory(kScreen); }
    static uint8_t* back() { return page_memory(back_page); }

    // Every pixel of `page` that is not 0.
    static Points lit(uint16_t page) {
        Points points;
        const uint8_t* p = page_memory(page);
        for (int i = 0; i < static_cast<int>(kPageBytes); ++i) {
            if (p[i] != 0) points.insert({i % kPageWidth, i / kPageWidth});
        }
        return points;
    }
};

}  // namespace gfx13::testing
