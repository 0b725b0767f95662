// Roster's tests on the test machine: a fresh machine with roster's screen, and reading the text
// screen the way roster's tests compare it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "pc/heap.h"
#include "pc/memory.h"
#include "pc/testing.h"
#include "roster/screen.h"
#include "roster/settings.h"

namespace roster::testing {

using pc::testing::attr_at;
using pc::testing::char_at;
using pc::testing::ScratchFolder;
using pc::testing::text_at;
using pc::testing::type;
using pc::testing::type_text;

// Boots the machine (mode 3, empty screen of grey spaces) and the toolkit's segment. The
// keyboard takes only what a test types; running out of keys ends the test program.
inline void fresh_machine(uint32_t heap_bytes = pc::kDefaultHeapBytes) {
    pc::testing::boot({.heap_bytes = heap_bytes, .typed_keys_only = true});
    init_screen();
}

inline const uint8_t* colour_text() {
    return pc::segment(pc::kColourTextSegment);
}

// The attributes of cells x .. x + length - 1 of row y, as one per character ("7" for 07h,
// "p" for 70h, "f" for 0Fh, "?" otherwise) for readable comparisons.
inline std::string attrs_at(int x, int y, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) {
        switch (attr_at(x + i, y)) {
            case 0x07:
                s += '7';
                break;
            case 0x70:
                s += 'p';
                break;
            case 0x0F:
                s += 'f';
                break;
            default:
                s += '?';
        }
    }
    return s;
}

// The 1-based column and row of the hardware cursor.
inline std::pair<int, int> cursor() {
    const pc::testing::Cursor c = pc::testing::cursor();
    return {c.x, c.y};
}

// The ground of every whole run of a window: a fresh machine in a scratch folder, the default
// settings and a desktop with a status line.
class DesktopRun : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_machine();
        set_default_settings();
        fill_screen(0xB1, 15, 0);
        status_line("desktop");
    }
    // Runs `window` and checks that it gives back the screen and the heap as it found them.
    static void expect_restoring(const std::function<void()>& window) {
        const pc::testing::ScreenAndHeap before = pc::testing::screen_and_heap();
        window();
        const pc::testing::ScreenAndHeap after = pc::testing::screen_and_heap();
        EXPECT_EQ(after.text, before.text);
        EXPECT_EQ(after.free_bytes, before.free_bytes);
    }
    ScratchFolder folder_;
};

}  // namespace roster::testing
