// BIOS video services (interrupt 10h) and the VGA DAC.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

inline constexpr uint8_t kModeColourText = 0x03;
inline constexpr uint8_t kModeMonoText = 0x07;
inline constexpr uint8_t kModeGraphics = 0x13;

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kGraphicsWidth = 320;
inline constexpr int kGraphicsHeight = 200;

using DacEntry = std::array<uint8_t, 3>;  // red, green, blue, 6 bits each

// The 8-bit component a 6-bit DAC component shows as: v * 255 / 63, rounded.
constexpr uint8_t widen_dac(uint8_t v) {
    return static_cast<uint8_t>((v * 255 + 31) / 63);
}

// AH=00h: sets the video mode (03h, 07h or 13h; others are ignored) and clears the screen; 13h
// also loads the standard VGA palette. The mode byte at 0040:0049 follows.
void set_video_mode(uint8_t mode);

// AH=01h: the text cursor's start and end scan lines; bit 5 of `start` hides the cursor.
void set_cursor_shape(uint8_t start, uint8_t end);

// AH=02h: places the text cursor at 0-based `column`, `row` (kept within 80x25).
void set_cursor_position(uint8_t column, uint8_t row);

// AH=03h: the text cursor's 0-based column and row.
void get_cursor_position(uint8_t& column, uint8_t& row);

// AX=1010h: sets one DAC register; each component keeps its low 6 bits.
void set_dac_register(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

// AX=1012h: sets `count` DAC registers from `first` (wrapping after 255) from `rgb`, three bytes
// each.
void set_dac_block(uint8_t first, uint16_t count, const uint8_t* rgb);

// The DAC register `index` as the display sees it.
DacEntry dac_register(uint8_t index);

// The standard VGA palette that a mode-13h set loads.
const std::array<DacEntry, 256>& standard_vga_palette();

}  // namespace pc
