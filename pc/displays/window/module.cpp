// The window display as the module the programs load when the window is chosen: its one entry.
#include "pc/display/factories.h"

extern "C" const pc::display::Factory pc_window_display = pc::display::make_window;
