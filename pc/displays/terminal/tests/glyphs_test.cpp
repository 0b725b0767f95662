// The terminal display's glyph speller: UTF-8, line drawing or ASCII, by the terminal's locale.
#include "pc/terminal/glyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/terminal/render.h"

namespace {

using namespace pc::display;

// Spells the same seven characters under four setups, then draws a two-cell picture to see the
// speller at work inside a Renderer. spell keeps one line_drawing flag across the whole text, so
// append switches character sets only where the need changes: the box's four pieces share a single
// <on>, and é forces <off>.
std::string spell(const GlyphSpeller& g, std::u32string_view text) {
    std::string out;
    bool line_drawing = false;
    for (char32_t c : text) g.append(c, line_drawing, out);
    return out;
}

// acsc is read in pairs, a VT100 line-drawing letter and the byte to send for it. Here both are
// the same, so ═ comes out as q and ▒ as a.
GlyphSetup vt100_lines(bool utf8) {
    GlyphSetup s;
    s.utf8 = utf8;
    s.acsc = "aaqqxxllkkmmjj";
    s.acs_on = "<on>";
    s.acs_off = "<off>";
    return s;
}

TEST(TerminalGlyphs, EachLocaleGetsWhatItCanShow) {
    struct Case {
        const char* what;
        GlyphSetup setup;
        std::string want;
    };
    GlyphSetup narrow_box;  // a locale that takes the double horizontal line as two columns
    narrow_box.one_column[0xCD] = false;
    GlyphSetup bare;
    bare.utf8 = false;
    const Case cases[] = {
        {"UTF-8", {}, "╔═╗║é▒A"},
        {"UTF-8, a glyph of two columns", narrow_box, "╔=╗║é▒A"},
        {"not UTF-8: lines through the alternate set", vt100_lines(false),
         "<on>lqkx<off>e<on>a<off>A"},
        {"not UTF-8, no alternate set", bare, "+=+|e:A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spell(GlyphSpeller(c.setup), U"╔═╗║é▒A"), c.want) << c.what;
}

TEST(TerminalGlyphs, HalfBlocksWithoutUtf8AreWholeCellsOfTheUpperColour) {
    TermControls controls;
    controls.move = [](int, int) { return std::string("<m>"); };
    // ▀ with colours 1 over 4 becomes a space with 1 as both colours (31;41), so the lower half's
    // 4 is lost.
    Renderer r(controls, ColourDepth::ansi16, GlyphSpeller(vt100_lines(false)));
    TermPicture p;
    p.columns = p.width = 2;
    p.rows = p.height = 1;
    p.margin = {U' ', {7, 0, false}};
    p.cells = {{U'▀', {1, 4, false}}, {U'─', {7, 0, false}}};
    std::string out;
    r.draw(p, out);
    EXPECT_EQ(out, "\x1b[0;37;40m<off><m>\x1b[31;41m \x1b[37;40m<on>q");
}

}  // namespace
