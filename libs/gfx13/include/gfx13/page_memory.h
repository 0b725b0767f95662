// Inside the unit: the memory behind a page handle, and the one guarded byte write.
#pragma once
#include <cstdint>

#include "gfx13/graph.h"

namespace gfx13 {

// The 64000 bytes named by `page` (the screen or `back_page`), or nullptr for any other handle.
uint8_t* page_memory(uint16_t page);

// Writes byte y * 320 + x of the page at `memory` unless it falls outside the page's 64000
// bytes. y * 320 as y * 256 + y * 64, in 32 bits, so negative or large offsets stay recognisable.
inline void poke(uint8_t* memory, int32_t x, int32_t y, uint8_t colour) {
    const int32_t offset = (y << 8) + (y << 6) + x;
    if (offset >= 0 && offset < static_cast<int32_t>(kPageBytes)) memory[offset] = colour;
}

// True when (x, y) lies within 1..319 x 1..199, the test of the clipped writes.
inline bool inside_clip(int32_t x, int32_t y) {
    return x >= 1 && x <= 319 && y >= 1 && y <= 199;
}

}  // namespace gfx13
