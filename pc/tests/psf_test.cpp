// The console-font loader, against the VGA font the window uses and small made-up fonts.
#include "pc/psf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using pc::display::load_psf;
using pc::display::PsfFont;

// Puts the bytes in the temporary directory under a fixed name, replacing what an earlier run
// left. The stream is a temporary, so the file is flushed and closed before the path is returned
// and the loader opens it.
std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

// Low byte first, as the font's table stores its values: 0x0301 becomes 01 03.
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Reads a font from the host, so it depends on one being present at console_font_path().
TEST(PsfFont, ReadsTheConsoleFontWithItsUnicodeTable) {
    std::string error;
    auto font = load_psf(pc::display::console_font_path(), error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->height, 16);
    EXPECT_EQ(font->glyph_count(), 256);
    const struct {
        int glyph;
        std::vector<char32_t> unicode;
    } table[] = {
        {0x01, {U'☺'}}, {0x0E, {U'♫', U'♬'}}, {0x41, {U'A'}},       {0x82, {U'é'}},
        {0xB0, {U'░'}}, {0xC9, {U'╔'}},       {0xFE, {U'∎', U'■'}}, {0xFF, {0xA0}},
    };
    // Compares the whole list in order, so a glyph that stands for two characters, such as 0x0E,
    // must list both.
    for (const auto& t : table) EXPECT_EQ(font->unicode[t.glyph], t.unicode) << t.glyph;
    // The VGA's smiley and capital A.
    const std::vector<uint8_t> smiley{0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD,
                                      0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00, 0x00};
    const std::vector<uint8_t> capital_a{0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                         0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
    // Glyphs lie end to end, 16 bytes each: glyph 1 is bytes 16 to 31, and the second pointer is
    // one past its last row.
    EXPECT_EQ(std::vector<uint8_t>(&font->glyphs[0x01 * 16], &font->glyphs[0x02 * 16]), smiley);
    EXPECT_EQ(std::vector<uint8_t>(&font->glyphs[0x41 * 16], &font->glyphs[0x42 * 16]), capital_a);

    const auto cp437 = pc::display::cp437_glyphs(*font);
    EXPECT_EQ(std::vector<uint8_t>(cp437[0x41].begin(), cp437[0x41].end()), capital_a);
    EXPECT_EQ(cp437[0x00], cp437[0x20]) << "code 0 shows as a space";
    // The double corner's top bar reaches the cell's right edge, which the 9th column continues.
    EXPECT_EQ(cp437[0xC9][5], 0x3F);
}

// A 16-line font of 256 glyphs whose table puts "A" on glyph 5 and a two-character sequence
// on glyph 6.
std::vector<uint8_t> shuffled_font() {
    // The PSF version 1 header: two magic bytes, a mode whose value 2 announces a Unicode table,
    // and the glyph height. Each glyph's rows then hold its own number, so any row tells which
    // glyph was picked.
    std::vector<uint8_t> f{0x36, 0x04, 0x02, 16};
    for (int g = 0; g < 256; ++g)
        for (int row = 0; row < 16; ++row) f.push_back(uint8_t(g));
    // Each glyph's entry is a run of 16-bit values closed by 0xFFFF, and an empty entry is just
    // that. 0xFFFE starts a sequence, here A with a combining acute accent.
    for (int g = 0; g < 256; ++g) {
        if (g == 5) put16(f, 'A');
        if (g == 6) {
            put16(f, 'B');
            put16(f, 0xFFFE);
            put16(f, 'A');
            put16(f, 0x0301);
        }
        put16(f, 0xFFFF);
    }
    return f;
}

TEST(PsfFont, FindsCodePageGlyphsThroughTheTable) {
    std::string error;
    auto font = load_psf(write_file("psf_shuffled.psf", shuffled_font()), error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->unicode[6], std::vector<char32_t>{U'B'}) << "sequences are not characters";
    const auto cp437 = pc::display::cp437_glyphs(*font);
    // "A" must come from glyph 5, not from position 65, nor from glyph 6, whose sequence also
    // begins with "A".
    EXPECT_EQ(cp437['A'][0], 5);
    EXPECT_EQ(cp437['B'][0], 6);
    EXPECT_EQ(cp437['C'][0], 'C') << "a character the table lacks keeps its own position";
}

TEST(PsfFont, BadFilesGiveAReason) {
    auto full = shuffled_font();
    // The full font is 4 header bytes, 4096 of glyphs and 522 of table. The first 1000 bytes
    // therefore end inside the glyphs, and dropping the last 10 loses the final five entries'
    // terminators.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"psf_not_a_font", {'h', 'e', 'l', 'l', 'o'}, "not a PSF"},
        {"psf_short_glyphs", std::vector<uint8_t>(full.begin(), full.begin() + 1000), "cut short"},
        {"psf_short_table", std::vector<uint8_t>(full.begin(), full.end() - 10), "Unicode table"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(load_psf(write_file(c.name, c.bytes), error)) << c.name;
        // Looks only for a telling part of the message, so the rest of its wording may change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    // A file that cannot be opened must be named in the error.
    EXPECT_FALSE(load_psf("/nonexistent/font.psf.gz", error));
    EXPECT_NE(error.find("/nonexistent/font.psf.gz"), std::string::npos) << error;
}

}  // namespace
