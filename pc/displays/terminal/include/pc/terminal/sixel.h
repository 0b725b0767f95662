// Mode 13h as a sixel image, for terminals that show pictures (xterm as a VT340, and others
// that answer the device attributes with 4): the real pixels instead of half blocks. Pure.
#pragma once
#include <cstdint>
#include <string>

#include "pc/video.h"

namespace pc::display {

// Where the picture lies on a terminal of `columns` x `rows` cells of `cell_width` x
// `cell_height` pixels: the largest 4:3 picture that fits above the last row, centred, from
// cell (column, row).
struct SixelPlace {
    int column = 0, row = 0;    // the cell of its top left corner
    int width = 0, height = 0;  // in the terminal's pixels
};
SixelPlace sixel_place(int columns, int rows, int cell_width, int cell_height);

// Appends the 320x200 `pixels` in the colours of `dac` as a sixel image of `width` x `height`
// (each pixel the machine's pixel it falls in), defining only the colours it uses.
void append_sixel(std::string& out, const uint8_t* pixels, const DacEntry* dac, int width,
                  int height);

}  // namespace pc::display
