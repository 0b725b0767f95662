// The window display: the machine in an SDL2 window, made by the module the programs load when
// the window is chosen (module.cpp exports `make_window` as `pc_window_display`).
#pragma once
#include <memory>

#include "pc/display/display.h"
#include "pc/result.h"
#include "pc/window/options.h"

namespace pc::display {

using WindowFactory = Result<std::unique_ptr<Display>> (*)(const char* title,
                                                           const Options& options);

// The reason instead when no window can be opened.
Result<std::unique_ptr<Display>> make_window(const char* title, const Options& options);

}  // namespace pc::display
