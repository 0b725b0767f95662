// The screen module's state, for the kit's own modules (the graphics text draws through
// `ActivePage`) and for tests. Programs use the operations of screen.h only.
#pragma once
#include <array>
#include <cstdint>

#include "vgakit/screen.h"

namespace vgakit {

struct ClipRect {
    int16_t XMin, YMin, XMax, YMax;
};

extern uint8_t SavedVideoMode;
extern uint16_t PageCount;
extern uint8_t ActivePageNo;
extern uint8_t* ActivePage;                            // nullptr while no open page is active
extern std::array<uint8_t*, kMaxPages + 1> PageTable;  // entries 1..8
extern uint8_t ProcessorClass;
extern ClipRect ClipWindow;
extern std::array<uint16_t, 200> RowOffset;

// The 256 entries of the default palette, red, green and blue, 6 bits each.
extern const std::array<uint8_t, 768> DefaultPalette;

}  // namespace vgakit
