// A fresh headless machine per test, keys typed into its keyboard, and reading the text screen.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pc/heap.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/script.h"
#include "roster/screen.h"
#include "roster/settings.h"

namespace roster::testing {

// Resets the machine (mode 3, empty screen of grey spaces) and the toolkit's segment. The
// keyboard takes only what a test types; running out of keys ends the test program.
inline void fresh_machine(uint32_t heap_bytes = pc::kDefaultHeapBytes) {
    pc::Settings settings;
    settings.heap_bytes = heap_bytes;
    pc::machine::reset(settings);
    pc::machine::state().script.given = true;
    init_screen();
}

// Types the keys named as in input scripts ("Down Down Enter", "ch=0 scan=59" for one key).
inline void type(std::string_view names) {
    std::istringstream in{std::string(names)};
    std::string name;
    while (in >> name) {
        pc::BiosKey key;
        if (name.rfind("ch=", 0) == 0) {
            std::string scan;
            in >> scan;
            key.ch = static_cast<uint8_t>(std::stoi(name.substr(3)));
            key.scan = static_cast<uint8_t>(std::stoi(scan.substr(5)));
        } else if (!pc::key_by_name(name, key)) {
            std::abort();  // a typing mistake in the test itself
        }
        pc::machine::state().keyboard.type_ahead.push_back(key);
    }
}

// Types the characters of `text` as they come from the keyboard.
inline void type_text(std::string_view text) {
    for (char c : text) {
        pc::machine::state().keyboard.type_ahead.push_back(
            pc::key_for_char(static_cast<uint8_t>(c)));
    }
}

inline const uint8_t* colour_text() {
    return pc::segment(pc::kColourTextSegment);
}

inline uint8_t char_at(int x, int y) {
    return colour_text()[((y - 1) * 80 + (x - 1)) * 2];
}

inline uint8_t attr_at(int x, int y) {
    return colour_text()[((y - 1) * 80 + (x - 1)) * 2 + 1];
}

// The characters of cells x .. x + length - 1 of row y.
inline std::string text_at(int x, int y, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(char_at(x + i, y));
    return s;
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
    uint8_t col = 0, row = 0;
    pc::get_cursor_position(col, row);
    return {col + 1, row + 1};
}

// A scratch folder as the current directory for the life of the object.
class ScratchFolder {
  public:
    ScratchFolder() {
        char pattern[] = "/tmp/roster-test-XXXXXX";
        folder_ = mkdtemp(pattern);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    ~ScratchFolder() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(folder_);
    }

  private:
    std::filesystem::path folder_, old_;
};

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
        std::vector<uint8_t> screen(colour_text(), colour_text() + 4000);
        uint32_t free_before = pc::heap::total_free();
        window();
        EXPECT_EQ(std::vector<uint8_t>(colour_text(), colour_text() + 4000), screen);
        EXPECT_EQ(pc::heap::total_free(), free_before);
    }
    ScratchFolder folder_;
};

}  // namespace roster::testing
