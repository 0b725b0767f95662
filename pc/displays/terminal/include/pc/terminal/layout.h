// What the terminal display shows for a machine frame at a given terminal size: the text screen
// centred, a notice when the terminal is too small for it, mode 13h in half-block cells scaled
// to fit, and the mouse pointer. Pure.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/display/display.h"
#include "pc/terminal/colour.h"
#include "pc/terminal/render.h"

namespace pc::display {

// Where mode 13h lies on the terminal: from cell (column, row), `width` cells wide and
// `height` pixel rows high (two to a cell).
struct GraphicsPlace {
    int column = 0, row = 0, width = 0, height = 0;
};

// The place of the 320x200 picture on a terminal of `columns` x `rows`, shaped 4:3 as the PC's
// monitor shows it: 320 cells by 240 pixel rows when that fits, else the largest 4:3 picture
// that does, centred.
GraphicsPlace graphics_place(int columns, int rows);

// The 256 colours of a DAC as 8-bit RGB and as the inks the terminal shows them in.
struct PixelColours {
    std::array<Rgb, 256> rgb;
    std::array<Ink, 256> ink;
};
PixelColours pixel_colours(const DacEntry* dac, ColourDepth depth);

// The most common colour of mode 13h's `pixels`: the picture's background.
uint8_t background_of(const uint8_t* pixels);

// Mode 13h's `pixels` in `colours` as `width` x `height` inks into `out`, row by row: each the
// pixel it falls in at full size and scaled up; scaled down, of the pixels it covers, the one
// that stands out most from `background`, as strongly as they cover it (`width` is at most 320,
// as `graphics_place` gives it).
void scale_pixels(const uint8_t* pixels, const PixelColours& colours, uint8_t background, int width,
                  int height, ColourDepth depth, std::vector<Ink>& out);

// The terminal's picture of `frame` on a terminal of `columns` x `rows`; `program` names the
// program in the notice shown when the text screen does not fit; a `notice` that is not empty is
// written across the picture's top row. The renderer sends only the cells that changed.
TermPicture compose(const Frame& frame, int columns, int rows, ColourDepth depth,
                    std::string_view program, std::string_view notice = {});

// What to say while mode 13h shows below full size: the terminal size that shows all of it.
std::string full_picture_notice(std::string_view program);

// Writes `text` across the top row of the picture's area, centred and cut to fit, in the
// margin's colours reversed.
void overlay_notice(TermPicture& picture, std::string_view text);

// The mouse driver's coordinates for the terminal's mouse over cell (column, row) in `mode`.
struct PointerSpot {
    int16_t x = 0, y = 0;
};
PointerSpot pointer_at(uint8_t mode, int columns, int rows, int column, int row);

}  // namespace pc::display
