// The program's selected item, told to the host: screen readers and braille displays follow
// the host terminal's cursor, so while the PC's cursor is hidden the terminal display parks
// its own on the selection (the highlighted menu entry, the list's selected row, the focused
// control of a dialog). Nothing on the PC's screen changes.
#pragma once
#include <cstdint>

namespace pc {

// The selected item starts at text cell (`column`, `row`), 0-based (kept within 80x25).
void mark_selection(uint8_t column, uint8_t row);

}  // namespace pc
