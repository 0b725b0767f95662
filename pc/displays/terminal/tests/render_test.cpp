// The terminal display's renderer (only changed cells sent) and layout (centring, the notice,
// mode 13h in half blocks, the pointer).
#include "pc/terminal/render.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "pc/terminal/layout.h"

namespace {

using namespace pc::display;

// Readable stand-ins for the terminal's control strings.
TermControls test_controls() {
    TermControls c;
    c.move = [](int row, int column) {
        return "<" + std::to_string(row) + "," + std::to_string(column) + ">";
    };
    c.clear = "<clear>";
    c.hide_cursor = "<hide>";
    c.show_cursor = "<show>";
    c.underline_cursor = "<_>";
    c.block_cursor = "<#>";
    return c;
}

const Style kGrey{7, 0, false}, kInverse{0, 7, false};

TermPicture picture(std::vector<std::u32string> rows, Style style = kGrey) {
    TermPicture p;
    p.rows = p.height = static_cast<int>(rows.size());
    p.columns = p.width = static_cast<int>(rows[0].size());
    p.margin = {U' ', kGrey};
    for (const auto& row : rows)
        for (char32_t g : row) p.cells.push_back({g, style});
    return p;
}

// The cell at a terminal position: in the picture's area, or the margin around it.
TermCell& at(TermPicture& p, int column, int row) {
    if (column < p.left || row < p.top || column >= p.left + p.width || row >= p.top + p.height)
        return p.margin;
    return p.cells[static_cast<size_t>(row - p.top) * p.width + column - p.left];
}
TermCell at(TermPicture&& p, int column, int row) {
    return at(p, column, row);
}

std::string draw(Renderer& r, const TermPicture& p) {
    std::string out;
    r.draw(p, out);
    return out;
}

TEST(TerminalRenderer, SendsOnlyTheCellsThatChanged) {
    Renderer r(test_controls(), ColourDepth::ansi16);
    TermPicture p = picture({U"abcdefghij", U"klmnopqrst"});
    EXPECT_EQ(draw(r, p), "\x1b[0;37;40m<clear><0,0>abcdefghij<1,0>klmnopqrst<hide>");
    EXPECT_EQ(draw(r, p), "") << "nothing changed, nothing sent";

    at(p, 4, 1).glyph = U'X';
    EXPECT_EQ(draw(r, p), "<1,4>X");

    // A change three cells on is reached by rewriting those cells; further on by a move.
    at(p, 0, 0).glyph = U'A';
    at(p, 4, 0).glyph = U'E';
    at(p, 9, 0).glyph = U'J';
    EXPECT_EQ(draw(r, p), "<0,0>AbcdE<0,9>J");

    at(p, 5, 1).style = kInverse;
    at(p, 6, 1).glyph = U'█';
    EXPECT_EQ(draw(r, p), "<1,5>\x1b[30;47mp\x1b[37;40m█");
}

TEST(TerminalRenderer, WholeScreenAgainAfterForgetOrResize) {
    Renderer r(test_controls(), ColourDepth::ansi16);
    TermPicture p = picture({U"ab"});
    draw(r, p);
    r.forget();
    EXPECT_EQ(draw(r, p), "\x1b[0;37;40m<clear><0,0>ab<hide>");
    TermPicture wider = picture({U"abc"});
    EXPECT_EQ(draw(r, wider), "\x1b[0;37;40m<clear><0,0>abc");
}

TEST(TerminalRenderer, TheLastColumnLeavesTheCursorUnknown) {
    // Whether the terminal wraps after the last column or not, the next cell gets a move.
    Renderer r(test_controls(), ColourDepth::ansi16);
    TermPicture p = picture({U"ab", U"cd"});
    draw(r, p);
    at(p, 1, 0).glyph = U'B';
    at(p, 0, 1).glyph = U'C';
    EXPECT_EQ(draw(r, p), "<0,1>B<1,0>C");
}

TEST(TerminalRenderer, CursorShapeAndPlace) {
    Renderer r(test_controls(), ColourDepth::ansi16);
    TermPicture p = picture({U"abcd", U"efgh"});
    p.cursor = {CursorShape::underline, 2, 1};
    EXPECT_EQ(draw(r, p), "\x1b[0;37;40m<clear><0,0>abcd<1,0>efgh<1,2><_><show>");
    p.cursor.column = 0;
    EXPECT_EQ(draw(r, p), "<1,0>");
    p.cursor.column = 3;
    EXPECT_EQ(draw(r, p), "efg") << "a short way right is cheaper written than moved";
    p.cursor.shape = CursorShape::block;
    EXPECT_EQ(draw(r, p), "<#>");
    // Cells change with the cursor hidden, so that it is not seen running over the screen.
    at(p, 0, 0).glyph = U'A';
    EXPECT_EQ(draw(r, p), "<hide><0,0>A<1,3><show>");
    p.cursor.shape = CursorShape::hidden;
    EXPECT_EQ(draw(r, p), "<hide>");
    EXPECT_EQ(draw(r, p), "");
    // Hidden, but parked on a selection: the terminal's cursor goes there all the same.
    p.cursor = {CursorShape::hidden, 1, 0, true};
    EXPECT_EQ(draw(r, p), "<0,1>");
    at(p, 3, 1).glyph = U'H';
    EXPECT_EQ(draw(r, p), "<1,3>H<0,1>");
}

TEST(TerminalRenderer, NoControlCharacterReachesTheTerminal) {
    Renderer r(test_controls(), ColourDepth::ansi16);
    TermPicture p = picture({std::u32string{U'\x1b', U'\x07', U'\x9b', U'\x7f', U'é'}});
    std::string out = draw(r, p);
    EXPECT_EQ(out, "\x1b[0;37;40m<clear><0,0>????é<hide>");
}

// A text frame whose cells hold every code 0..255 (and then code 32), attribute 0x07.
struct TextScreen {
    std::array<uint8_t, 4000> cells{};
    std::array<pc::DacEntry, 256> dac{};
    Frame frame;
    TextScreen() {
        for (int i = 0; i < 2000; ++i) {
            cells[2 * i] = static_cast<uint8_t>(i < 256 ? i : 32);
            cells[2 * i + 1] = 0x07;
        }
        frame.mode = pc::kModeColourText;
        frame.text = cells.data();
        frame.dac = dac.data();
        frame.cursor = {5, 3, 6, 7};
    }
};

TEST(TerminalLayout, TextScreenCentredWithEveryGlyph) {
    TextScreen s;
    TermPicture p = compose(s.frame, 120, 40, ColourDepth::ansi16, "roster");
    const int left = 20, top = 7;
    for (int code = 0; code < 256; ++code) {
        const TermCell& c = at(p, left + code % 80, top + code / 80);
        EXPECT_EQ(c.glyph, pc::cp437_to_unicode(static_cast<uint8_t>(code))) << code;
        EXPECT_FALSE(c.glyph < 0x20 || (c.glyph >= 0x7F && c.glyph < 0xA0)) << code;
    }
    EXPECT_EQ(at(p, left - 1, top).glyph, U' ');
    EXPECT_EQ(p.cursor, (TermCursor{CursorShape::underline, left + 5, top + 3}));
    // A cursor of the full cell is a block; bit 5 of the start line hides it.
    s.frame.cursor.start = 0;
    EXPECT_EQ(compose(s.frame, 80, 25, ColourDepth::ansi16, "roster").cursor.shape,
              CursorShape::block);
    s.frame.cursor.start = 0x20;
    EXPECT_EQ(compose(s.frame, 80, 25, ColourDepth::ansi16, "roster").cursor,
              (TermCursor{CursorShape::hidden, 5, 3, false}));
    // Hidden, the host's cursor is parked on the selection the program marked.
    s.frame.selection = {true, 10, 2};
    EXPECT_EQ(compose(s.frame, 120, 40, ColourDepth::ansi16, "roster").cursor,
              (TermCursor{CursorShape::hidden, left + 10, top + 2, true}));
}

TEST(TerminalLayout, TooSmallATerminalGetsTheNotice) {
    TextScreen s;
    TermPicture p = compose(s.frame, 60, 20, ColourDepth::ansi16, "roster");
    auto row_text = [&](int row) {
        std::string t;
        for (int x = 0; x < p.columns; ++x) t += static_cast<char>(at(p, x, row).glyph);
        return t;
    };
    EXPECT_EQ(row_text(9), std::string(21, ' ') + "roster needs 80x25" + std::string(21, ' '));
    EXPECT_EQ(row_text(10), std::string(19, ' ') + "this terminal is 60x20" + std::string(19, ' '));
    EXPECT_EQ(p.cursor.shape, CursorShape::hidden);
    // Narrower than the notice: cut, never out of bounds.
    EXPECT_EQ(compose(s.frame, 10, 1, ColourDepth::ansi16, "roster").cells.size(), 10u);
}

TEST(TerminalLayout, GraphicsPlace) {
    struct Case {
        int columns, rows;
        GraphicsPlace want;
    } cases[] = {
        {320, 120, {0, 0, 320, 240}},                             // full size, 4:3
        {400, 130, {40, 5, 320, 240}}, {80, 24, {8, 0, 64, 48}},  // rows limit it
        {320, 100, {27, 0, 266, 198}},                            //
        {160, 100, {0, 20, 160, 120}},                            // columns limit it
        {1, 1, {0, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        GraphicsPlace g = graphics_place(c.columns, c.rows);
        EXPECT_EQ((std::array{g.column, g.row, g.width, g.height}),
                  (std::array{c.want.column, c.want.row, c.want.width, c.want.height}))
            << c.columns << "x" << c.rows;
    }
}

struct GraphicsScreen {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(64000, 0);
    std::array<pc::DacEntry, 256> dac{};
    Frame frame;
    GraphicsScreen() {
        dac[1] = {63, 63, 63};
        dac[2] = {42, 0, 0};
        frame.mode = pc::kModeGraphics;
        frame.pixels = pixels.data();
        frame.dac = dac.data();
    }
    void set(int x, int y, uint8_t c) { pixels[y * 320 + x] = c; }
};

TEST(TerminalLayout, FullSizeGraphicsInHalfBlocks) {
    GraphicsScreen s;
    s.set(10, 20, 1);  // upper half of cell row 10
    s.set(11, 21, 2);  // lower half
    // 200 rows shown as 240: target rows 24 and 25 (cell row 12) both show row 20, 26 shows 21.
    TermPicture p = compose(s.frame, 320, 120, ColourDepth::rgb, "x");
    EXPECT_EQ(at(p, 10, 12), (TermCell{U' ', {0xFFFFFF, 0xFFFFFF, false}}));
    EXPECT_EQ(at(p, 11, 13), (TermCell{U'▀', {0xAA0000, 0x000000, false}}));
    EXPECT_EQ(at(p, 12, 12), (TermCell{U' ', {0, 0, false}}));
    // Without 24-bit colour, the nearest of the 256.
    EXPECT_EQ(at(compose(s.frame, 320, 120, ColourDepth::indexed256, "x"), 11, 13).style,
              (Style{124, 16, false}));
}

TEST(TerminalLayout, ScaledGraphicsKeepOnePixelLines) {
    // At 80x24 the picture is 64x48 pixels, each from about 5x4 of the machine's: a line one
    // pixel wide must neither fall between them nor fade to nothing.
    auto red = [](Ink ink) { return static_cast<int>(ink >> 16); };
    for (int at_y : {0, 101, 199}) {
        GraphicsScreen s;
        for (int x = 0; x < 320; ++x) s.set(x, at_y, 1);  // white
        TermPicture p = compose(s.frame, 80, 24, ColourDepth::rgb, "x");
        int lit_rows = 0;
        for (int row = 0; row < 24; ++row) {
            int lit = 0;
            for (int x = 8; x < 72; ++x) {
                const Style& st = at(p, x, row).style;
                lit += std::max(red(st.fg), red(st.bg)) >= 102;  // 40 % of white
            }
            EXPECT_TRUE(lit == 0 || lit == 64) << "row " << row;
            lit_rows += lit == 64;
        }
        EXPECT_EQ(lit_rows, 1) << "horizontal line at y " << at_y;
    }
    for (int at_x : {0, 201, 319}) {
        GraphicsScreen s;
        for (int y = 0; y < 200; ++y) s.set(at_x, y, 2);  // red 170
        TermPicture p = compose(s.frame, 80, 24, ColourDepth::rgb, "x");
        int lit_columns = 0;
        for (int x = 0; x < 80; ++x) {
            int lit = 0;
            for (int row = 0; row < 24; ++row) lit += red(at(p, x, row).style.bg) >= 68;
            lit_columns += lit == 24;
        }
        EXPECT_EQ(lit_columns, 1) << "vertical line at x " << at_x;
    }
    // A filled area keeps its own colour; only partly covered blocks are mixed.
    GraphicsScreen s;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) s.set(x, y, 2);
    TermPicture p = compose(s.frame, 80, 24, ColourDepth::rgb, "x");
    EXPECT_EQ(at(p, 8 + 5, 5).style, (Style{0xAA0000, 0xAA0000, false}));
    EXPECT_EQ(at(p, 8 + 40, 20).style, (Style{0, 0, false}));
}

TEST(TerminalLayout, PointerDrawnOverTheGraphicsAndFoundFromTheMouse) {
    GraphicsScreen s;
    s.dac[15] = {63, 63, 63};           // the colour the arrow's inside toggles to
    s.frame.pointer = {true, 200, 50};  // pixel (100, 50)
    // The mouse driver's 16-row arrow, scaled as the picture: rows 51 and 52 of the machine's
    // are rows 62 and 63 of the 240 (cell row 31), white inside a black edge; rows 63 and 64,
    // its tail, are rows 76 and 77 (cell row 38).
    TermPicture p = compose(s.frame, 320, 120, ColourDepth::rgb, "x");
    EXPECT_EQ(at(p, 101, 31), (TermCell{U' ', {0xFFFFFF, 0xFFFFFF, false}}));
    EXPECT_EQ(at(p, 102, 31), (TermCell{U'▀', {0x000000, 0xFFFFFF, false}}));
    EXPECT_EQ(at(p, 106, 38), (TermCell{U' ', {0xFFFFFF, 0xFFFFFF, false}}));
    EXPECT_EQ(at(p, 108, 38), (TermCell{U' ', {0, 0, false}}));
    s.frame.pointer.shown = false;
    EXPECT_EQ(at(compose(s.frame, 320, 120, ColourDepth::rgb, "x"), 101, 31),
              (TermCell{U' ', {0, 0, false}}));

    // The mouse over a cell: the driver's coordinates of the pixels under it.
    EXPECT_EQ(pointer_at(pc::kModeGraphics, 320, 120, 100, 30).x, 200);
    EXPECT_EQ(pointer_at(pc::kModeGraphics, 320, 120, 100, 30).y, 50);
    PointerSpot scaled = pointer_at(pc::kModeGraphics, 80, 24, 8 + 32, 12);  // the middle
    EXPECT_NEAR(scaled.x, 320, 10);
    EXPECT_NEAR(scaled.y, 100, 5);
    PointerSpot outside = pointer_at(pc::kModeGraphics, 80, 24, 0, 30);
    EXPECT_EQ(outside.x, 4) << "kept on the picture";
    EXPECT_EQ(outside.y, 197);
    PointerSpot text = pointer_at(pc::kModeColourText, 120, 40, 20 + 79, 7 + 24);
    EXPECT_EQ(text.x, 79 * 8);
    EXPECT_EQ(text.y, 24 * 8);
}

TEST(TerminalLayout, OnlyThePictureIsComposedOnAHugeTerminal) {
    TextScreen s;
    TermPicture text = compose(s.frame, 65535, 65535, ColourDepth::ansi16, "roster");
    EXPECT_EQ(text.cells.size(), 2000u);
    EXPECT_EQ(at(text, 32727 + 65, 32755 + 0).glyph, U'A');
    EXPECT_EQ(compose(s.frame, 70, 65535, ColourDepth::ansi16, "roster").cells.size(), 50u);
    GraphicsScreen g;
    EXPECT_EQ(compose(g.frame, 65535, 65535, ColourDepth::ansi16, "x").cells.size(), 320u * 120);
    // Drawn whole once, in the margin's colours, then only what changes.
    Renderer r(test_controls(), ColourDepth::ansi16);
    std::string first = draw(r, text);
    EXPECT_LT(first.size(), 20000u);
    EXPECT_TRUE(first.starts_with("\x1b[0;37;40m<clear><32755,32727>")) << first.substr(0, 40);
}

}  // namespace
