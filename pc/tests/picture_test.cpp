// The picture of a frame: VGA text cells, the cursor, blinking, mode 13h and the pointer.
#include "pc/display/picture.h"

#include <gtest/gtest.h>

namespace {

using namespace pc::display;

// Every glyph has its code in each line: bit 0 shows in the 8th column, bit 7 in the 1st.
Cp437Font code_font() {
    Cp437Font f{};
    for (int c = 0; c < 256; ++c) f[c].fill(uint8_t(c));
    return f;
}

Snapshot text_screen() {
    Snapshot s;
    for (int i = 0; i < kTextBytes; i += 2) {
        s.text[i] = ' ';
        s.text[i + 1] = 0x07;
    }
    s.cursor.start = 0x20;  // hidden unless a test shows it
    return s;
}

void put(Snapshot& s, int col, int row, uint8_t ch, uint8_t attr) {
    s.text[(row * 80 + col) * 2] = ch;
    s.text[(row * 80 + col) * 2 + 1] = attr;
}

uint8_t at(const Picture& p, int x, int y) {
    return p.pixels[size_t(y) * p.width + x];
}

TEST(WindowPicture, NinthColumnRepeatsTheEighthOnlyForLineDrawing) {
    const Cp437Font font = code_font();
    Snapshot s = text_screen();
    // Codes with bit 0 set, so the 8th column is lit in all of them.
    const struct {
        uint8_t ch;
        bool ninth_lit;
    } cases[] = {{0xBF, false}, {0xC1, true},  {0xDB, true},
                 {0xDF, true},  {0xE1, false}, {0x41, false}};
    for (int i = 0; i < 6; ++i) put(s, i, 0, cases[i].ch, 0x1E);  // yellow on blue
    Picture p;
    render(s, font, Blink{}, false, p);
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 400);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(at(p, i * 9 + 7, 3), 0x0E) << "8th column of " << int(cases[i].ch);
        EXPECT_EQ(at(p, i * 9 + 8, 3), cases[i].ninth_lit ? 0x0E : 0x01)
            << "9th column of " << int(cases[i].ch);
    }
    EXPECT_EQ(at(p, 9 * 1 + 0, 0), 0x0E) << "bit 7 is the 1st column";
    EXPECT_EQ(at(p, 9 * 5 + 0, 0), 0x01);
    EXPECT_EQ(at(p, 9 * 5 + 1, 0), 0x0E);
    // The text colours are the standard palette's first 16.
    EXPECT_EQ(p.palette[1], (pc::DacEntry{0, 0, 42}));
    EXPECT_EQ(p.palette[14], (pc::DacEntry{63, 63, 21}));
}

TEST(WindowPicture, CursorLinesFollowTheVga) {
    const struct {
        uint8_t start, end;
        bool shown;
        int first, last;
    } cases[] = {
        {12, 13, true, 12, 13},  // as roster sets it on a colour screen
        {6, 7, true, 13, 14},    // an 8-line shape, widened
        {0, 7, true, 0, 14},    {7, 7, true, 15, 15},   {0, 15, true, 0, 15},
        {14, 31, true, 14, 15}, {0x20, 7, false, 0, 0}, {0x26, 7, false, 0, 0},
        {13, 12, false, 0, 0},  {16, 17, false, 0, 0},
    };
    for (const auto& c : cases) {
        pc::display::Frame::Cursor cursor;
        cursor.start = c.start;
        cursor.end = c.end;
        const auto lines = cursor_lines(cursor);
        EXPECT_EQ(bool(lines), c.shown) << int(c.start) << ".." << int(c.end);
        if (lines && c.shown) {
            EXPECT_EQ(*lines, (CursorLines{c.first, c.last})) << int(c.start) << ".." << int(c.end);
        }
    }
}

TEST(WindowPicture, CursorAndBlinkingCharactersBlink) {
    const Cp437Font font = code_font();
    Snapshot s = text_screen();
    put(s, 10, 5, 0x00, 0x1C);  // light red on blue, no dot lit
    put(s, 11, 5, 0xFF, 0x9C);  // the same, blinking
    s.cursor.column = 10;
    s.cursor.row = 5;
    s.cursor.start = 12;
    s.cursor.end = 13;
    EXPECT_TRUE(blinks(s));
    const int x = 10 * 9, y = 5 * 16;
    Picture on, off;
    render(s, font, blink_at(0), false, on);
    render(s, font, blink_at(48), false, off);  // both off: the 4th cursor and 2nd text phase
    EXPECT_TRUE(blink_at(15).cursor_on && !blink_at(16).cursor_on && blink_at(32).cursor_on);
    EXPECT_TRUE(blink_at(31).text_on && !blink_at(32).text_on);
    // The cursor is the cell's foreground over lines 12 and 13, the 9th column too.
    EXPECT_EQ(at(on, x + 8, y + 12), 0x0C);
    EXPECT_EQ(at(on, x + 8, y + 13), 0x0C);
    EXPECT_EQ(at(on, x + 8, y + 14), 0x01);
    EXPECT_EQ(at(off, x + 8, y + 12), 0x01);
    // Bit 7 blinks the character and leaves the background dark blue, not bright.
    EXPECT_EQ(at(on, x + 9, y), 0x0C);
    EXPECT_EQ(at(on, x + 9 + 8, y), 0x01);
    EXPECT_EQ(at(off, x + 9, y), 0x01);
    s.cursor.start = 0x20;
    s.text[(5 * 80 + 11) * 2 + 1] = 0x1C;
    EXPECT_FALSE(blinks(s));
}

TEST(WindowPicture, TextPointerInvertsItsCell) {
    const Cp437Font font = code_font();
    Snapshot s = text_screen();
    put(s, 3, 2, 0x00, 0x9E);  // blinking yellow on blue: inverted to grey on brown
    s.pointer.shown = true;
    s.pointer.x = 3 * 8 + 7;
    s.pointer.y = 2 * 8 + 7;
    Picture with, without;
    render(s, font, Blink{}, true, with);
    render(s, font, Blink{}, false, without);
    EXPECT_EQ(at(with, 3 * 9, 2 * 16), 0x06);
    EXPECT_EQ(at(without, 3 * 9, 2 * 16), 0x01);
    EXPECT_EQ(at(with, 4 * 9, 2 * 16), 0x00) << "only the pointer's cell";
}

TEST(WindowPicture, GraphicsGoThroughTheDacWithTheArrowOverThem) {
    Snapshot s;
    s.mode = pc::kModeGraphics;
    s.pixels.fill(0x42);
    s.dac[0x42] = {63, 0, 31};
    s.pointer.shown = true;
    s.pointer.x = 630;  // pixel 315: the arrow is cut at the right edge
    s.pointer.y = 190;
    Picture p;
    render(s, Cp437Font{}, Blink{}, true, p);
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 200);
    EXPECT_EQ(p.palette[0x42], (pc::DacEntry{63, 0, 31}));
    // Row 0 of the arrow: its tip cleared to 0 and the next pixels kept.
    EXPECT_EQ(at(p, 315, 190), 0x00);
    EXPECT_EQ(at(p, 316, 190), 0x00);
    EXPECT_EQ(at(p, 317, 190), 0x42);
    // Row 2: border 0, inside toggled to 0x0F, then kept.
    EXPECT_EQ(at(p, 315, 192), 0x00);
    EXPECT_EQ(at(p, 316, 192), 0x0F);
    EXPECT_EQ(at(p, 317, 192), 0x0F);
    EXPECT_EQ(at(p, 318, 192), 0x00);
    EXPECT_EQ(at(p, 319, 192), 0x42);
    EXPECT_EQ(at(p, 314, 192), 0x42) << "nothing left of the hot spot";
    EXPECT_EQ(at(p, 315, 189), 0x42);
    // Hidden, or left out (screenshots), the framebuffer shows as it is.
    for (bool shown : {false, true}) {
        s.pointer.shown = shown;
        render(s, Cp437Font{}, Blink{}, !shown, p);
        EXPECT_EQ(std::vector<uint8_t>(s.pixels.begin(), s.pixels.end()), p.pixels);
    }
}

}  // namespace
