// The picture of a frame as the VGA shows it, which the window draws and captures encode: text
// modes with its 9x16 cells, mode 13h through the DAC, and the mouse pointer over either.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "pc/display/display.h"
#include "pc/psf.h"

namespace pc::display {

inline constexpr int kCellWidth = 9, kCellHeight = 16;
inline constexpr int kTextWidth = kScreenColumns * kCellWidth;  // 720
inline constexpr int kTextHeight = kScreenRows * kCellHeight;   // 400
// The VGA blinks the cursor every 16 refreshes and blinking characters every 32.
inline constexpr uint64_t kCursorBlinkRefreshes = 16, kTextBlinkRefreshes = 32;

// Which blinking parts are lit at display refresh `refresh`.
struct Blink {
    bool cursor_on = true, text_on = true;
};
Blink blink_at(uint64_t refresh);

// True when the picture of `screen` changes with the blink (a visible cursor or a blinking
// character in a text mode).
bool blinks(const Snapshot& screen);

// The scan lines the cursor covers in a 16-line cell, none when hidden or when the start is
// below the end (as the VGA shows it). Shapes within lines 0..7 were made for 8-line cells and
// are widened to the 16 lines, as the VGA's BIOS does (6..7 becomes 13..14).
struct CursorLines {
    int first = 0, last = 0;
    bool operator==(const CursorLines&) const = default;
};
std::optional<CursorLines> cursor_lines(const Frame::Cursor& cursor);

// An indexed picture with its palette.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;          // width * height palette indexes
    std::array<DacEntry, 256> palette{};  // 6-bit components: the DAC, or the text colours
};

// Draws the mouse driver's arrow into mode 13h's 320x200 `pixels`, its hot spot (the tip) at
// driver coordinates (x, y), as the driver does: its screen mask clears, then its cursor mask
// toggles. Every display draws this one arrow, scaled as it scales the picture.
void draw_arrow(uint8_t* pixels, int16_t x, int16_t y);

// Draws `screen`: text modes as 720x400 with `font` (the 9th column repeating the 8th for codes
// C0h-DFh), the cursor and blinking characters as `blink` says; mode 13h as its framebuffer.
// With `with_pointer`, the mouse pointer is drawn over it when shown.
void render(const Snapshot& screen, const Cp437Font& font, Blink blink, bool with_pointer,
            Picture& out);

}  // namespace pc::display
