/*
 * Unpacks a bitmap font into one set of 16 rows per character code, measures it, and draws text
 * with the result. Loading replaces the glyphs first and then derives the margins and widths from
 * them; drawing and width calculation read that shared state, so a font must be loaded before
 * either is useful. Until then no code has a glyph and drawing a character does nothing.
 */
#include "vgakit/gtext.h"

#include "vgakit/objects.h"
#include "vgakit/screen_state.h"

namespace vgakit {

namespace {

// Indexed by character code; code 0 never has a glyph.
std::array<uint8_t, 256> CharMap{};
std::array<std::array<uint16_t, 16>, 256> Glyphs{};
std::array<uint8_t, 256> CharWidth{};
uint8_t LeftMargin = 0;
uint8_t TopSkip = 0;
uint8_t MaxWidth = 0;

// Keeps the width sum within 16 bits: 255 characters of at most 255 + 1 pixels make 65280.
constexpr int kMaxTextLength = 255;

// Bit numbers as in `Glyphs`: 15 is the leftmost column.
int HighestBit(uint16_t row) {
    for (int b = 15; b >= 0; --b) {
        if (row & (1u << b)) return b;
    }
    // A blank row gives 0 here and 15 in `LowestBit`, the starting values of the searches in
    // `MeasureFont`, so blank rows never widen a measurement.
    return 0;
}

int LowestBit(uint16_t row) {
    for (int b = 0; b <= 15; ++b) {
        if (row & (1u << b)) return b;
    }
    return 15;
}

void MeasureFont() {
    static constexpr uint8_t kBlank[32] = {};
    std::array<uint8_t, 256> kept{};
    int top = 15, highest = 0, lowest = 15;
    for (int c = 1; c <= 255; ++c) {
        if (CharMap[c] == 0) continue;
        const auto& glyph = Glyphs[c];
        int width = 15;
        int first = 15;
        for (int j = 0; j < 16; ++j) {
            if (glyph[j] != 0) {
                first = j;
                break;
            }
        }
        if (first < top && !SameBytes(glyph.data(), kBlank, sizeof kBlank)) top = first;
        for (uint16_t row : glyph) {
            const int h = HighestBit(row);
            if (h > highest && h != 0) highest = h;
            const int l = LowestBit(row);
            if (l < width) width = l;
            if (l < lowest && l != 15) lowest = l;
        }
        kept[c] = uint8_t(width);
    }
    TopSkip = uint8_t(top + 1);
    // Example: if the highest bit used anywhere in the font is 14, the margin is 1; a glyph whose
    // lowest bit is 8 then gets width 16 - (1 + 8) = 7, the columns of bits 14 to 8.
    LeftMargin = uint8_t(15 - highest);
    MaxWidth = uint8_t(16 - (LeftMargin + lowest));
    for (int c = 0; c <= 255; ++c) {
        CharWidth[c] = CharMap[c] != 0 ? uint8_t(16 - (LeftMargin + kept[c])) : MaxWidth / 2;
    }
}

std::string_view Clipped(std::string_view text) {
    return text.substr(0, kMaxTextLength);
}

}  // namespace

void StartGText() {
    LoadFont(BuiltinFont.data());
}

void LoadFont(const uint8_t* fontData) {
    CharMap[0] = 0;
    Glyphs[0].fill(0);
    for (int c = 1; c <= 255; ++c) {
        const uint8_t g = fontData[c - 1];
        CharMap[c] = g;
        Glyphs[c].fill(0);
        if (g == 0) continue;
        const uint8_t* glyph = fontData + 255 + (g - 1) * 32;
        for (int r = 0; r < 16; ++r) Glyphs[c][r] = uint16_t(glyph[2 * r] << 8 | glyph[2 * r + 1]);
    }
    MeasureFont();
}

void DrawChar(int16_t x, int16_t y, uint8_t ch, uint8_t colour) {
    if (CharMap[ch] == 0 || ActivePage == nullptr) return;
    int32_t at = int32_t(y) * 320 + (int32_t(x) - LeftMargin);
    int skip = TopSkip;
    for (int r = 0; r < 15; ++r) {
        const uint16_t row = Glyphs[ch][r];
        if (row != 0) {
            for (int k = 0; k < 16; ++k) {
                const int32_t pixel = at + k;
                if ((row & (0x8000u >> k)) && pixel >= 0 && pixel < kPageBytes) {
                    ActivePage[pixel] = colour;
                }
            }
        }
        // While `skip` counts down, rows share one screen line, so the blank rows at the top of
        // the font take no height. With `TopSkip` 3, rows 0 to 3 land on line y and row 4 on the
        // next.
        if (skip == 0) {
            at += 320;
        } else {
            --skip;
        }
    }
}

uint16_t TextWidth(std::string_view text) {
    uint16_t width = 0;
    for (unsigned char ch : Clipped(text)) width = uint16_t(width + CharWidth[ch] + 1);
    return width;
}

void DrawText(int16_t x, int16_t y, uint8_t colour, std::string_view text) {
    text = Clipped(text);
    if (text.empty()) return;
    // The width includes the gap after the last character: a width of 41 starts the text at 160 -
    // 20 = 140.
    if (x < 0) x = int16_t(160 - TextWidth(text) / 2);
    for (unsigned char ch : text) {
        // A code without a glyph draws nothing but still advances x, by half the font's greatest
        // width plus the gap, in step with `TextWidth`.
        if (CharMap[ch] != 0) DrawChar(x, y, ch, colour);
        x = int16_t(x + CharWidth[ch] + 1);
    }
}

}  // namespace vgakit
