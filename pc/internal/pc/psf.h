// Console fonts in the PC Screen Font format (version 1, as the Linux console keeps them),
// gzip-compressed or plain, with their table of Unicode characters per glyph.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/result.h"

namespace pc::display {

struct PsfFont {
    int height = 0;                              // scan lines per glyph; glyphs are 8 wide
    std::vector<uint8_t> glyphs;                 // glyph_count() * height bytes, bit 7 leftmost
    std::vector<std::vector<char32_t>> unicode;  // per glyph the characters it shows
    int glyph_count() const { return height ? static_cast<int>(glyphs.size()) / height : 0; }
};

// Where the console's default font, the VGA's 8x16, may be (pc/codecs/console-fonts.txt, the
// list scripts/install-deps checks too), and the first of them that exists, else the first.
std::vector<std::string> console_font_paths();
std::string console_font_path();

// Reads the font at `path`; on failure nullopt and a one-line reason in `error`.
std::optional<PsfFont> load_psf(const std::string& path, std::string& error);

// 8x16 glyph rows for each code-page-437 code.
using Cp437Font = std::array<std::array<uint8_t, 16>, 256>;

// The glyph for each code-page-437 code, found through the font's Unicode table (the glyph at
// the code's own position where the table has no such character); the font must be 16 lines.
Cp437Font cp437_glyphs(const PsfFont& font);

// The VGA's 8x16 glyphs from the console's default font, as the window and the captures draw
// text; a reason that names the package when the font is missing or not 8x16.
Result<Cp437Font> load_vga_font();

}  // namespace pc::display
