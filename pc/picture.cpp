#include "pc/display/picture.h"

#include <algorithm>
#include <cstring>

namespace pc::display {

namespace {

// The driver's standard arrow: the screen mask keeps what is under it (1) or clears it (0),
// then the cursor mask's bits are toggled; the hot spot is the top-left corner.
constexpr uint16_t kArrowScreenMask[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF,
                                           0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF, 0x10FF,
                                           0x30FF, 0xF87F, 0xF87F, 0xFC3F};
constexpr uint16_t kArrowCursorMask[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
                                           0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600,
                                           0x0600, 0x0300, 0x0300, 0x0000};
// In mode 13h the cursor mask toggles the low four bits: white (15) in the default palette.
constexpr uint8_t kArrowColourBits = 0x0F;
// In text modes the pointer is the driver's text cursor: the cell keeps its character and its
// colours are inverted.
constexpr uint8_t kTextPointerKeep = 0x77, kTextPointerToggle = 0x77;

constexpr int kDriverCellWidth = 8, kDriverCellHeight = 8;  // driver units per text cell

void render_text(const Snapshot& s, const Cp437Font& font, Blink blink, bool with_pointer,
                 Picture& out) {
    out.width = kTextWidth;
    out.height = kTextHeight;
    out.pixels.resize(size_t{kTextWidth} * kTextHeight);
    // The first 16 entries of the standard palette are the 16 text colours.
    out.palette = standard_vga_palette();

    int pointer_cell = -1;
    if (with_pointer && s.pointer.shown && s.pointer.x >= 0 && s.pointer.y >= 0) {
        const int col = s.pointer.x / kDriverCellWidth, row = s.pointer.y / kDriverCellHeight;
        if (col < kScreenColumns && row < kScreenRows) pointer_cell = row * kScreenColumns + col;
    }
    for (int cell = 0; cell < kScreenColumns * kScreenRows; ++cell) {
        const uint8_t ch = s.text[cell * 2];
        uint8_t attr = s.text[cell * 2 + 1];
        if (cell == pointer_cell) attr = (attr & kTextPointerKeep) ^ kTextPointerToggle;
        const uint8_t bg = (attr >> 4) & 7;  // bit 7 blinks the character
        const uint8_t fg = (attr & 0x80) && !blink.text_on ? bg : attr & 15;
        // Line-drawing characters join up: their 9th column repeats the 8th.
        const bool line_graphics = ch >= 0xC0 && ch <= 0xDF;
        uint8_t* top = &out.pixels[size_t(cell / kScreenColumns) * kCellHeight * kTextWidth +
                                   size_t(cell % kScreenColumns) * kCellWidth];
        for (int line = 0; line < kCellHeight; ++line) {
            const uint8_t bits = font[ch][line];
            uint8_t* p = top + line * kTextWidth;
            for (int x = 0; x < 8; ++x) p[x] = (bits & (0x80 >> x)) ? fg : bg;
            p[8] = line_graphics && (bits & 1) ? fg : bg;
        }
    }

    const auto lines = cursor_lines(s.cursor);
    if (lines && blink.cursor_on && s.cursor.column < kScreenColumns &&
        s.cursor.row < kScreenRows) {
        const uint8_t colour =
            s.text[(s.cursor.row * kScreenColumns + s.cursor.column) * 2 + 1] & 15;
        for (int line = lines->first; line <= lines->last; ++line)
            std::memset(&out.pixels[size_t(s.cursor.row * kCellHeight + line) * kTextWidth +
                                    size_t(s.cursor.column) * kCellWidth],
                        colour, kCellWidth);
    }
}

void render_graphics(const Snapshot& s, bool with_pointer, Picture& out) {
    out.width = kGraphicsWidth;
    out.height = kGraphicsHeight;
    out.pixels.assign(s.pixels.begin(), s.pixels.end());
    out.palette = s.dac;
    if (with_pointer && s.pointer.shown) draw_arrow(out.pixels.data(), s.pointer.x, s.pointer.y);
}

}  // namespace

void draw_arrow(uint8_t* pixels, int16_t x, int16_t y) {
    // Driver x runs 0..639 over the 320 pixels.
    const int left = x / 2, top = y;
    for (int row = 0; row < 16; ++row) {
        const int py = top + row;
        if (py < 0 || py >= kGraphicsHeight) continue;
        for (int col = 0; col < 16; ++col) {
            const int px = left + col;
            if (px < 0 || px >= kGraphicsWidth) continue;
            const uint16_t bit = uint16_t(0x8000 >> col);
            uint8_t& p = pixels[size_t(py) * kGraphicsWidth + px];
            if (!(kArrowScreenMask[row] & bit)) p = 0;
            if (kArrowCursorMask[row] & bit) p ^= kArrowColourBits;
        }
    }
}

Blink blink_at(uint64_t refresh) {
    return {(refresh / kCursorBlinkRefreshes) % 2 == 0, (refresh / kTextBlinkRefreshes) % 2 == 0};
}

bool blinks(const Snapshot& s) {
    if (!s.is_text()) return false;
    if (cursor_lines(s.cursor)) return true;
    for (int cell = 0; cell < kScreenColumns * kScreenRows; ++cell)
        if (s.text[cell * 2 + 1] & 0x80) return true;
    return false;
}

std::optional<CursorLines> cursor_lines(const Frame::Cursor& cursor) {
    if (!cursor.visible()) return std::nullopt;
    int first = cursor.start & 0x1F, last = cursor.end & 0x1F;
    if (first > last || first >= kCellHeight) return std::nullopt;
    if (last <= 7) {
        first = first == 0 ? 0 : first * 2 + 1;
        last = std::max(last * 2, first);
    }
    last = std::min(last, kCellHeight - 1);
    return CursorLines{first, last};
}

void render(const Snapshot& screen, const Cp437Font& font, Blink blink, bool with_pointer,
            Picture& out) {
    if (screen.is_text())
        render_text(screen, font, blink, with_pointer, out);
    else
        render_graphics(screen, with_pointer, out);
}

}  // namespace pc::display
