// The menu bar and pull-downs: which command a key sequence chooses, and that the screen comes
// back as it was.
#include "roster/menu.h"

#include <gtest/gtest.h>

#include "machine_helpers.h"
#include "pc/heap.h"

namespace roster {
namespace {

using namespace roster::testing;

struct Case {
    uint8_t start;
    std::string_view keys;
    uint8_t menu, item;  // menu 0: no command
};

const Case kCases[] = {
    {1, "Enter Enter", 1, 1},
    {1, "Down Enter", 1, 1},  // Down on the bar opens the pull-down like Enter
    {1, "Right Enter Enter", 2, 1},
    {6, "Right Enter Enter", 1, 1},  // Right on Help wraps to File
    {1, "Left Enter Enter", 6, 1},   // Left on File wraps to Help
    {0, "Enter Enter", 6, 1},        // no title at the start: Help
    {1, "Enter Up Enter", 1, 6},     // Up on the first item selects the last
    {1, "Enter Up Down Down Enter", 1, 2},
    {2, "Enter Down Down Down Enter", 2, 1},  // Down on the last selects the first
    {1, "Enter Down Down Down Enter", 1, 4},  // Save work
    {3, "o Enter", 4, 1},
    {6, "O Down Enter", 4, 2},
    {1, "Right Right h Up Enter", 6, 5},
    {1, "f Up Enter", 1, 6},
    {1, "p Enter", 5, 1},
    {1, "t Enter", 3, 1},
    {1, "s Down Enter", 2, 2},
    {1, "x Up Right Enter Enter", 2, 1},  // other keys do nothing on the bar
    {1, "Enter Right Enter", 2, 1},       // Right in a pull-down opens the next one
    {1, "Enter Left Enter", 6, 1},
    {6, "Enter Right Down Enter", 1, 2},
    {1, "Enter Left Left Left Left Left Left Enter", 1, 1},
    {1, "Esc", 0, 0},
    {1, "Enter Esc", 0, 0},
    {4, "Enter Down Right Esc", 0, 0},
};

TEST(RunMenu, KeysChooseCommands) {
    for (const Case& c : kCases) {
        fresh_machine();
        fill_screen(0xB1, 15, 0);
        status_line("before");
        std::vector<uint8_t> screen(colour_text(), colour_text() + 4000);
        const uint32_t free_before = pc::heap::total_free();
        type(c.keys);
        uint8_t menu = c.start, item = 0;
        run_menu(menu, item);
        EXPECT_EQ(menu, c.menu) << int(c.start) << ": " << c.keys;
        if (c.menu != 0) {
            EXPECT_EQ(item, c.item) << int(c.start) << ": " << c.keys;
        }
        EXPECT_FALSE(pc::key_waiting()) << c.keys << ": every key was used";
        EXPECT_EQ(std::vector<uint8_t>(colour_text(), colour_text() + 4000), screen) << c.keys;
        EXPECT_EQ(pc::heap::total_free(), free_before) << c.keys;
    }
}

TEST(PullDown, ExitCodes) {
    struct ExitCase {
        std::string_view keys;
        uint8_t item;
    } cases[] = {{"Esc", kPullDownEscape},
                 {"Left", kPullDownLeft},
                 {"Right", kPullDownRight},
                 {"Down Enter", 2}};
    for (const ExitCase& c : cases) {
        fresh_machine();
        type(c.keys);
        uint8_t item = 1;
        pull_down(4, item);
        EXPECT_EQ(item, c.item) << c.keys;
        // The title stays highlighted on the bar: the pull-down restores only what it covered.
        EXPECT_EQ(text_at(37, 1, 13), "   Options   ");
        EXPECT_EQ(attrs_at(37, 1, 13), std::string(13, 'f'));
    }
}

}  // namespace
}  // namespace roster
