// The kit's graphics text: strings in a proportional bitmap font, drawn transparently into the
// screen module's active page.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace vgakit {

// Font data: bytes 0..254 map character codes 1..255 to glyph numbers (0: no glyph); glyph g
// follows at 255 + (g - 1) * 32 as 16 rows of two bytes, the most significant bit leftmost.
inline constexpr int kBuiltinFontBytes = 255 + 110 * 32;
extern const std::array<uint8_t, kBuiltinFontBytes> BuiltinFont;

// Start-up of the module (after the screen's): loads `BuiltinFont`.
void StartGText();

// Makes `fontData` (in the layout above, with glyphs for every code it maps) the current font
// and measures it.
void LoadFont(const uint8_t* fontData);

// Draws `text` (its first 255 characters) with its top-left at (x, y) on the active page; x < 0
// centres it on the 320-pixel row.
void DrawText(int16_t x, int16_t y, uint8_t colour, std::string_view text);

// The pixel advance of `text`, the gap after its last character included.
uint16_t TextWidth(std::string_view text);

// Draws the character `ch` with its top-left at (x, y); pixels that would fall outside the page
// are dropped.
void DrawChar(int16_t x, int16_t y, uint8_t ch, uint8_t colour);

}  // namespace vgakit
