// The displays pc makes itself: headless, always there, and in the web build the browser's page
// (pc_display_web). The terminal and the window are made by their own libraries, which
// pc_displays hands to the machine; `make_display` chooses.
#pragma once
#include <memory>

#include "pc/display/display.h"
#include "pc/result.h"

namespace pc::display {

std::unique_ptr<Display> make_headless();
// The browser's page, in the web build.
Result<std::unique_ptr<Display>> make_web(const char* title);

}  // namespace pc::display
