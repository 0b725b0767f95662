// The text toolkit: cells, frames and shadows, padded texts, the status line, save and restore,
// the dialog controls and the error box.
#include "roster/screen.h"

#include <gtest/gtest.h>

#include "machine_helpers.h"
#include "pc/heap.h"
#include "pc/video.h"

namespace roster {
namespace {

using namespace roster::testing;

// The base for the toolkit's tests. Booting anew before each one keeps a changed video mode,
// leftover keys or a moved cursor from reaching the next test.
class Screen : public ::testing::Test {
  protected:
    void SetUp() override { fresh_machine(); }
};

TEST_F(Screen, CellsOffTheScreenAreNeverWritten) {
    fill_screen('.', 7, 0);
    write_at("ABCDEFGH", 77, 3, 15, 1);  // cut after column 80; row 4 untouched
    // Text from column 77 has room for 80 - 77 + 1 = 4 characters, so ABCD is kept and EFGH is
    // dropped. The two dots before it show that the write starts exactly at column 77.
    EXPECT_EQ(text_at(75, 3, 6), "..ABCD");
    // The two numbers after the row are foreground and background, packed as 1 * 16 + 15 = 1Fh.
    EXPECT_EQ(attr_at(80, 3), 0x1F);
    EXPECT_EQ(char_at(1, 4), '.');
    // Each call breaks one bound while its other coordinate stays valid: the right edge, the
    // bottom edge, then column 0, which is outside because columns count from 1.
    put_cell('X', 81, 1, 7, 0);
    put_cell('X', 1, 26, 7, 0);
    put_cell('X', 0, 1, 7, 0);
    // Row 26 would be bytes 4000.. of the buffer: they stay as the machine set them.
    EXPECT_EQ(colour_text()[4000], ' ');
    EXPECT_EQ(text_at(1, 1, 80), std::string(80, '.'));
}

// The lead is the 1-based place of the first character within the field, so lead - 1 spaces come
// first. "File" with width 10 and lead 4 gives 3 spaces, 4 letters and 3 spaces. With width 6 and
// lead 2, "abcdefgh" has 6 - 1 = 5 places left and loses "fgh".
TEST_F(Screen, WritePaddedLeadsPadsAndCuts) {
    struct Case {
        std::string_view text;
        uint8_t width, lead;
        std::string shown;
    } cases[] = {
        {"File", 10, 4, "   File   "},
        {"Load class...", 21, 3, "  Load class...      "},
        {"abcdefgh", 6, 2, " abcde"},
        {"", 3, 2, "   "},
        {"xy", 2, 4, "  "},  // the lead alone fills the width
    };
    for (const Case& c : cases) {
        fill_screen('.', 7, 0);
        write_padded(c.text, 5, 2, c.width, c.lead, 0x70);
        // One cell more than the width is read, so the closing dot proves that the padding stops
        // at the field's end.
        EXPECT_EQ(text_at(5, 2, c.width + 1), c.shown + ".") << c.text;
        EXPECT_EQ(attrs_at(5, 2, c.width), std::string(c.width, 'p')) << c.text;
    }
}

TEST_F(Screen, StatusLineFillsRow25) {
    // The line begins with a space of its own, so 79 characters fill the row: 1 + 79 = 80.
    status_line(std::string(79, 'x'));
    EXPECT_EQ(text_at(1, 25, 80), " " + std::string(79, 'x'));
    // An empty text still has to blank the whole row, or the 79 characters of the previous call
    // would stay visible.
    status_line("");
    EXPECT_EQ(text_at(1, 25, 80), std::string(80, ' '));
    EXPECT_EQ(attrs_at(1, 25, 80), std::string(80, 'p'));
}

TEST_F(Screen, PaintAttrIsOneColumnLeftAndKeepsCharacters) {
    fill_screen('z', 7, 0);
    // The columns given are one higher than those painted: 8..74 paints 7..73, which is 73 - 7 + 1
    // = 67 cells. Only the attribute byte may change, here to foreground 0 on background 7, or
    // 70h.
    paint_attr(8, 9, 74, 9, 0, 7);
    // Starting at column 6 and reading 69 cells takes in one unpainted neighbour on either side.
    EXPECT_EQ(attrs_at(6, 9, 69), "7" + std::string(67, 'p') + "7");  // columns 7..73
    EXPECT_EQ(text_at(7, 9, 67), std::string(67, 'z'));
    EXPECT_EQ(attrs_at(7, 8, 67), std::string(67, '7'));
}

// Kinds 1 to 5 each have their own set of border characters, and a kind outside that range, such
// as 0 or 6, draws nothing. The dots in the middle row show that a frame leaves its inside alone,
// unlike a window.
TEST_F(Screen, FrameKinds) {
    struct Case {
        uint8_t kind;
        std::string top, middle, bottom;  // rows 2..4 of a frame over columns 2..5
    } cases[] = {
        {1, "\xDA\xC4\xC4\xBF", "\xB3..\xB3", "\xC0\xC4\xC4\xD9"},
        {2, "\xC9\xCD\xCD\xBB", "\xBA..\xBA", "\xC8\xCD\xCD\xBC"},
        {3, "\xDC\xDC\xDC\xDC", "\xDB..\xDB", "\xDF\xDF\xDF\xDF"},
        {4, "\xD6\xC4\xC4\xB7", "\xBA..\xBA", "\xD3\xC4\xC4\xBD"},
        {5, "\xD5\xCD\xCD\xB8", "\xB3..\xB3", "\xD4\xCD\xCD\xBE"},
        {0, "....", "....", "...."},
        {6, "....", "....", "...."},
    };
    for (const Case& c : cases) {
        fill_screen('.', 7, 0);
        draw_frame(2, 2, 5, 4, 14, 1, c.kind);
        EXPECT_EQ(text_at(2, 2, 4), c.top) << int(c.kind);
        EXPECT_EQ(text_at(2, 3, 4), c.middle) << int(c.kind);
        EXPECT_EQ(text_at(2, 4, 4), c.bottom) << int(c.kind);
        // Kinds that draw nothing leave the fill's attribute behind, so the colour is checked only
        // for real frames: 1 * 16 + 14 = 1Eh.
        if (c.kind >= 1 && c.kind <= 5) {
            EXPECT_EQ(attr_at(5, 4), 0x1E);
        }
    }
}

TEST_F(Screen, WindowShadowAtTheEdges) {
    // Which cells of rows y1 + 1 .. y2 + 1 right of and below a window get the shadow (07h)
    // on a desktop of attribute 1Fh.
    struct Case {
        uint8_t x2, y2;
        // The shadow is two columns wide and is cut at column 80: a window ending at 77 still has
        // both columns and one plain cell after them, one ending at 79 has a single column, and
        // one ending at 80 has none.
        std::string right_cells;  // columns x2 + 1 .. 80 of row y1 + 1
        bool bottom;
    } cases[] = {
        {77, 10, "77?", true},         {78, 10, "77", true},
        {79, 10, "7", true},           {80, 10, "", true},
        {70, 23, "77????????", true},  {70, 24, "77????????", false},
        {70, 25, "77????????", false},
    };
    for (const Case& c : cases) {
        // The desktop's 1Fh reads as '?' and the window's 0Fh as 'f', so a '7' can only come from
        // the shadow.
        fill_screen(0xB1, 15, 1);
        draw_window("", 10, 2, c.x2, c.y2, 15, 0);
        // For a window ending at column 80 this is 0, and the attribute checks to its right then
        // compare empty strings.
        int right = 80 - c.x2;
        EXPECT_EQ(attrs_at(c.x2 + 1, 3, right), c.right_cells) << int(c.x2) << "," << int(c.y2);
        EXPECT_EQ(attrs_at(c.x2 + 1, 2, right), std::string(right, '?')) << "top row unshadowed";
        if (right > 0) {
            EXPECT_EQ(char_at(c.x2 + 1, 3), 0xB1) << "characters stay";
        }
        // A window ending on row 25 has no row beneath it to look at.
        if (c.y2 < 25) {
            // Bottom strip: columns x1 + 2 .. x2 + 2 (cut at 80) of row y2 + 1.
            std::string expected;
            for (int x = 11; x <= 80; ++x) {
                // The strip starts two columns in from the window's left edge, 10 + 2 = 12, so
                // column 11 must stay plain. For x2 = 70 it ends at column 72.
                bool shadowed = c.bottom && x >= 12 && x <= c.x2 + 2;
                expected += shadowed ? '7' : '?';
            }
            EXPECT_EQ(attrs_at(11, c.y2 + 1, 70), expected) << int(c.x2) << "," << int(c.y2);
        }
        // A window ending on row 24 would throw its strip onto row 25, where the status line goes,
        // so that row stays plain. A window reaching row 25 covers it itself and is left out here.
        if (c.y2 <= 24) {
            EXPECT_EQ(attrs_at(1, 25, 80), std::string(80, '?')) << "row 25";
        }
    }
}

TEST_F(Screen, WindowTitleAndCloseBox) {
    fill_screen('.', 7, 0);
    draw_window("About", 25, 7, 55, 19, 15, 0);
    // Leading space at (25 + 55) div 2 - 5 div 2 - 1 = 37.
    EXPECT_EQ(text_at(25, 7, 31),
              "\xC9\xCD[\xFE]\xCD\xCD\xCD\xCD\xCD\xCD\xCD About \xCD\xCD\xCD\xCD\xCD\xCD\xCD"
              "\xCD\xCD\xCD\xCD\xBB");
    // The dots are gone: a window blanks its inside, columns 26..54, which are 29 cells.
    EXPECT_EQ(text_at(26, 8, 29), std::string(29, ' '));
    EXPECT_EQ(attr_at(40, 12), 0x0F);

    // Halving drops the remainder, so a title of 4 letters starts in the same column as one of 5.
    draw_window("Even", 12, 2, 68, 24, 15, 0);  // 40 - 2 - 1 = 37
    EXPECT_EQ(text_at(37, 2, 6), " Even ");
    EXPECT_EQ(text_at(14, 2, 3), "[\xFE]");

    fill_screen('.', 7, 0);
    // Without a title the close box is left out too, and the top border runs unbroken: 1 + 21 + 1
    // = 23 cells.
    draw_window("", 3, 2, 25, 9, 15, 0);
    EXPECT_EQ(text_at(3, 2, 23), "\xC9" + std::string(21, '\xCD') + "\xBB");
}

TEST_F(Screen, SaveAndRestoreTheWholeScreenThroughTheHeap) {
    fill_screen('a', 7, 0);
    const uint32_t free_before = pc::heap::total_free();
    ScreenBuffer saved = nullptr;
    save_screen(saved);
    // The cells take 80 * 25 * 2 = 4000 bytes, and the heap's free total falls by 4002.
    EXPECT_EQ(pc::heap::total_free(), free_before - 4002);
    fill_screen('b', 15, 1);
    // Restoring must come before releasing, because the release gives the block back and sets the
    // pointer to null.
    restore_screen(saved);
    release_screen(saved);
    EXPECT_EQ(saved, nullptr);
    EXPECT_EQ(pc::heap::total_free(), free_before);
    EXPECT_EQ(text_at(1, 25, 80), std::string(80, 'a'));
    EXPECT_EQ(attrs_at(1, 1, 80), std::string(80, '7'));
}

TEST_F(Screen, MonochromeAdapter) {
    pc::segment(pc::kBiosDataSegment)[pc::kBiosVideoModeOffset] = pc::kModeMonoText;
    EXPECT_EQ(find_screen_segment(), pc::kMonoTextSegment);
    // The fixture has already run this for a colour screen. It runs again after the mode byte
    // changes so that later writes go to the monochrome segment.
    init_screen();
    put_cell('M', 1, 1, 15, 0);
    EXPECT_EQ(pc::segment(pc::kMonoTextSegment)[0], 'M');
    EXPECT_NE(colour_text()[0], 'M');
    set_cursor(true);
    EXPECT_EQ(pc::testing::cursor().start, 6);
    EXPECT_EQ(pc::testing::cursor().end, 7);
}

TEST_F(Screen, CursorLinesOnColour) {
    EXPECT_EQ(find_screen_segment(), pc::kColourTextSegment);
    set_cursor(true);
    EXPECT_EQ(pc::testing::cursor().start, 12);
    EXPECT_EQ(pc::testing::cursor().end, 13);
    set_cursor(false);
    // Bit 5 of the start line, 20h, is the usual text-mode way to hide the hardware cursor.
    EXPECT_EQ(pc::testing::cursor().start, 0x20);
    EXPECT_EQ(pc::testing::cursor().end, 0x20);
}

TEST_F(Screen, ControlsPaintOneCellLeftOfTheirText) {
    fill_screen('.', 7, 1);
    button(true, 22, 18, 7);
    EXPECT_EQ(attrs_at(20, 18, 9), "?ppppppp?");  // cells 21..27
    button(false, 22, 18, 7);
    EXPECT_EQ(attrs_at(20, 18, 9), "?7777777?");

    check_box(true, true, 32, 8, 15, 2);  // mark in column 33
    EXPECT_EQ(text_at(32, 8, 3), ".X.");
    EXPECT_EQ(attrs_at(30, 8, 17), "?" + std::string(15, 'p') + "?");
    check_box(false, false, 32, 8, 15, 2);
    EXPECT_EQ(text_at(32, 8, 3), ". .");
    EXPECT_EQ(attr_at(33, 8), 0x07);

    radio_group(2, 4, 37, 13, 4, 14, 2);  // bullets in column 38
    EXPECT_EQ(text_at(38, 13, 1) + text_at(38, 14, 1) + text_at(38, 15, 1) + text_at(38, 16, 1),
              "   \x07");
    EXPECT_EQ(attrs_at(36, 13, 14), std::string(14, '7'));
    EXPECT_EQ(attrs_at(36, 14, 14), std::string(14, 'p'));
    // As an unsigned byte 1 - 3 is 254, which matches none of the rows 1..4, so no row is
    // highlighted.
    radio_group(static_cast<uint8_t>(1 - 3), 1, 37, 13, 4, 14, 2);  // focus elsewhere
    for (int row = 13; row <= 16; ++row) EXPECT_EQ(attrs_at(36, row, 14), std::string(14, '7'));
}

TEST_F(Screen, ErrorBoxTakesExactlyOneKeyAndRestoresTheScreen) {
    fill_screen(0xB1, 15, 0);
    status_line("before");
    const uint32_t free_before = pc::heap::total_free();
    // The keys must be queued before the box opens, since a read with no key left ends the test
    // program.
    type("Del a");         // an extended key, then one more that must stay waiting
    show_error("Oops!!");  // L = 6: window 34..45, message from column 37
    EXPECT_EQ(pc::heap::total_free(), free_before);
    EXPECT_EQ(text_at(1, 25, 7), " before");
    EXPECT_EQ(text_at(30, 13, 20), std::string(20, '\xB1'));
    uint8_t ch = 0, scan = 0;
    poll_key(ch, scan);
    EXPECT_EQ(ch, 'a');
}

TEST_F(Screen, PollKeyGivesOrdinaryAndExtendedKeys) {
    type("Enter F1 ch=0 scan=83 x");
    struct Key {
        uint8_t ch, scan;
    } expected[] = {{13, 0}, {0, 59}, {0, 83}, {'x', 0}, {0, 0}};
    for (const Key& k : expected) {
        // Both start at 1, so the zeros expected below must be written by the call, even in the
        // last round when no key is waiting.
        uint8_t ch = 1, scan = 1;
        poll_key(ch, scan);
        EXPECT_EQ(ch, k.ch);
        EXPECT_EQ(scan, k.scan);
    }
}

TEST_F(Screen, DrainKeysEmptiesTheBuffer) {
    // Extended keys are mixed in, so both halves of each must be drained.
    type("a Up b Down c");
    drain_keys();
    EXPECT_FALSE(pc::key_waiting());
}

}  // namespace
}  // namespace roster
