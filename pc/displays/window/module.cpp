// The window display as the module the programs load when the window is chosen: its one entry.
#include "pc/window/window.h"

extern "C" const pc::display::WindowFactory pc_window_display = pc::display::make_window;
