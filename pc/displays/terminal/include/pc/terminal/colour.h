// Colours of the terminal display: how a terminal is told a PC colour or an RGB colour, and the
// SGR sequences that set them. Pure functions, no I/O.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::display {

// What colours a terminal can show, and how bright ones are asked for.
enum class ColourDepth : uint8_t {
    mono,        // no colours: bright text bold, a light background as reverse video
    ansi8,       // 8 colours; bright foregrounds through bold, bright backgrounds through blink
    ansi16,      // 16 colours (30-37, 90-97, 40-47, 100-107)
    indexed256,  // the 256-colour palette, its fixed cube and grey ramp
    rgb,         // 24-bit colour
};

// What tells the depth of a terminal.
struct ColourClues {
    int colours = 0;                   // terminfo's number of colours
    bool rgb = false;                  // terminfo's RGB or Tc flag
    std::string_view term, colorterm;  // TERM and COLORTERM
    bool no_color = false;             // NO_COLOR set (and not empty): the user wants none
};

// The depth to draw with: none at all under NO_COLOR; 24-bit when COLORTERM says "truecolor"
// or "24bit" or terminfo has the RGB or Tc flag, else by the number of colours terminfo gives;
// the Linux console takes bright colours through bold and blink.
ColourDepth choose_depth(const ColourClues& clues);

// A colour as the terminal is told it: an ANSI index 0..15 (mono, ansi8, ansi16), a palette
// index 0..255 (indexed256) or 0xRRGGBB (rgb).
using Ink = uint32_t;

struct Style {
    Ink fg = 7, bg = 0;
    bool underline = false;
    bool operator==(const Style&) const = default;
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The 16 colours of the PC's text attribute, in the PC's order (1 blue, 4 red, 6 brown): the
// standard palette's first 16 entries.
const std::array<Rgb, 16>& vga_text_colours();

// The ink for PC text colour `pc` (0..15).
Ink ink_for_pc_colour(uint8_t pc, ColourDepth depth);
// The ink nearest to `c`.
Ink ink_for_rgb(Rgb c, ColourDepth depth);
// The index of the colour of the 256-colour palette's cube and grey ramp (16..255) nearest `c`.
uint8_t nearest_256(Rgb c);

// The style of a text attribute byte: background (high nibble, bit 7 a bright background, not
// blink) and foreground. `mono_adapter` reads it as the monochrome adapter does (normal,
// bright, reverse, underline, invisible).
Style attribute_style(uint8_t attr, ColourDepth depth, bool mono_adapter = false);

// Appends the SGR sequence that sets `to`: only what differs from `from`, or everything after
// a reset when `from` is null.
void append_sgr(std::string& out, const Style* from, const Style& to, ColourDepth depth);

}  // namespace pc::display
