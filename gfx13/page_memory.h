// Inside the unit: the memory behind a page handle.
#pragma once
#include <cstdint>

namespace gfx13 {

// The 64000 bytes named by `page` (the screen or `back_page`), or nullptr for any other handle.
uint8_t* page_memory(uint16_t page);

}  // namespace gfx13
