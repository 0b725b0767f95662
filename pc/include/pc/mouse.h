// The mouse driver (interrupt 33h). The driver is always installed on this machine.
#pragma once
#include <cstdint>

namespace pc {

// Function 1: shows the mouse pointer. The display draws it over the picture, never into
// video memory.
void show_mouse_pointer();

// Function 2: hides the mouse pointer.
void hide_mouse_pointer();

}  // namespace pc
