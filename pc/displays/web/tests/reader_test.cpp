// What the web page gives a screen reader: the text screen's lines and what it says aloud.
#include "pc/web/reader.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using pc::display::Frame;
using pc::display::ScreenReader;

// A text screen to draw on as roster does: cells, double-framed windows, a selection.
struct Screen {
    std::array<uint8_t, pc::display::kTextBytes> cells{};
    Frame::Selection selection;

    void put(int column, int row, std::string_view text, uint8_t attr = 0x07) {
        for (unsigned char ch : text) {
            cells[(row * 80 + column) * 2] = ch;
            cells[(row * 80 + column) * 2 + 1] = attr;
            ++column;
        }
    }
    void window(int left, int top, int right, int bottom, std::string_view title) {
        put(left, top, "\xC9" + std::string(right - left - 1, '\xCD') + "\xBB", 0x0F);
        for (int row = top + 1; row < bottom; ++row) {
            put(left, row, "\xBA" + std::string(right - left - 1, ' ') + "\xBA", 0x0F);
        }
        put(left, bottom, "\xC8" + std::string(right - left - 1, '\xCD') + "\xBC", 0x0F);
        if (!title.empty()) {
            put(left + 2, top, "[\xFE]", 0x0F);
            put((left + right) / 2 - int(title.size()) / 2, top, " " + std::string(title) + " ",
                0x0F);
        }
    }
    void select(int column, int row) { selection = {true, uint8_t(column), uint8_t(row)}; }
    Frame frame() const {
        Frame f;
        f.text = cells.data();
        f.selection = selection;
        return f;
    }
};

// roster's desktop: the menu bar with File highlighted and selected.
Screen desktop() {
    Screen s;
    s.put(0, 0, std::string(80, ' '), 0x70);
    s.put(2, 0, "  File  ", 0x07);
    s.put(10, 0, "  Student  ", 0x70);
    s.select(2, 0);
    return s;
}

TEST(WebReader, LinesShowGlyphsWithFramesAndShadesAsSpaces) {
    Screen s;
    s.window(2, 1, 12, 3, "");
    s.put(4, 2, "\x01 A\xB0\xB1");
    s.put(70, 24, "end   ");
    const auto lines = pc::display::screen_lines(s.cells.data());
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");  // the frame's top: box drawing only
    EXPECT_EQ(lines[2], "    \u263A A");
    EXPECT_EQ(lines[24], std::string(70, ' ') + "end");
}

TEST(WebReader, SelectedItemIsTheRunOfItsAttribute) {
    const struct {
        const char* what;
        int column, row;
        const char* expected;
    } cases[] = {
        {"a menu bar title, between others", 2, 0, "File"},
        {"a chooser's row, spaces squeezed, stopped by the frame", 6, 6,
         "Freshman FRESHMAN.DAT Yes 35"},
        {"a button beside a label in another attribute", 22, 10, "[Add]"},
    };
    Screen s = desktop();
    s.window(4, 4, 74, 16, "Load Class");
    s.put(5, 6, " Freshman     FRESHMAN.DAT     Yes     35", 0x70);
    s.put(46, 6, std::string(28, ' '), 0x70);
    s.put(22, 10, "[Add]", 0x70);
    s.put(27, 10, "  [Cancel]", 0x07);
    for (const auto& c : cases) {
        s.select(c.column, c.row);
        EXPECT_EQ(pc::display::selected_item(s.cells.data(), s.selection), c.expected) << c.what;
    }
    s.selection.marked = false;
    EXPECT_EQ(pc::display::selected_item(s.cells.data(), s.selection), "");
}

TEST(WebReader, SaysWhatChangedForTheUser) {
    ScreenReader reader;
    Screen s = desktop();
    auto r = reader.read(s.frame());
    EXPECT_TRUE(r.lines_changed);
    EXPECT_EQ(r.say, "File");
    EXPECT_EQ(r.lines[0], "    File    Student");

    r = reader.read(s.frame());
    EXPECT_FALSE(r.lines_changed);
    EXPECT_EQ(r.say, "") << "nothing changed";

    // A dialog opens with its first control selected: its title, then the control.
    s.window(14, 5, 64, 19, "Add Student");
    s.put(24, 7, "Last Name  ", 0x70);
    s.put(35, 7, " [          ]", 0x07);
    s.put(14, 9, "\xC7" + std::string(49, '\xC4') + "\xB6", 0x0F);  // a rule across it
    s.put(21, 17, "[Add]", 0x07);
    s.select(24, 7);
    r = reader.read(s.frame());
    EXPECT_TRUE(r.lines_changed);
    EXPECT_EQ(r.lines[5], std::string(16, ' ') + "[\u25A0]" + std::string(16, ' ') + "Add Student");
    EXPECT_EQ(r.say, "Add Student\nLast Name");

    // Typing into the field changes the lines, and says nothing.
    s.put(37, 7, "Aa");
    r = reader.read(s.frame());
    EXPECT_TRUE(r.lines_changed);
    EXPECT_EQ(r.say, "");

    s.put(24, 7, "Last Name  ", 0x07);
    s.put(21, 17, "[Add]", 0x70);
    s.select(21, 17);
    r = reader.read(s.frame());
    EXPECT_EQ(r.say, "[Add]");

    // An error box: the selection stays outside it, so its message is said.
    const Screen dialog = s;
    s.window(26, 10, 54, 14, "Error");
    s.put(30, 12, "Student data incomplete", 0x0F);
    r = reader.read(s.frame());
    EXPECT_EQ(r.say, "Error\nStudent data incomplete");

    // The box goes: the user is back at the selection, which is said again.
    r = reader.read(dialog.frame());
    EXPECT_TRUE(r.lines_changed);
    EXPECT_EQ(r.say, "[Add]");
}

TEST(WebReader, GraphicsSaySoOnceAndHaveNoLines) {
    ScreenReader reader;
    Screen s = desktop();
    reader.read(s.frame());
    Frame graphics;
    graphics.mode = pc::kModeGraphics;
    const std::array<uint8_t, pc::display::kGraphicsBytes> pixels{};
    const std::array<pc::DacEntry, 256> dac{};
    graphics.pixels = pixels.data();
    graphics.dac = dac.data();
    auto r = reader.read(graphics);
    EXPECT_TRUE(r.lines_changed);
    EXPECT_EQ(r.lines[0], "");
    EXPECT_EQ(r.say, "graphics screen");
    r = reader.read(graphics);
    EXPECT_FALSE(r.lines_changed);
    EXPECT_EQ(r.say, "");

    // Back in a text mode, the screen is new: the window on it and the selection are said.
    s.window(24, 6, 54, 18, "About");
    s.put(30, 9, "Roster", 0x0F);
    r = reader.read(s.frame());
    EXPECT_TRUE(r.lines_changed);
    EXPECT_EQ(r.say, "About\nRoster\nFile");
}

}  // namespace
