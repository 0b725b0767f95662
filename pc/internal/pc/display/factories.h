// The displays, each made in its own file: headless inside pc, the terminal and the window in
// libraries of their own that pc_displays hands to the machine (the web build's page in
// pc_display_web); `make_display` chooses.
#pragma once
#include <memory>
#include <string>

#include "pc/display/display.h"

namespace pc::display {

std::unique_ptr<Display> make_headless();
// nullptr with the reason in `error` when standard output is not a usable terminal.
std::unique_ptr<Display> make_terminal(const char* title, const Settings& settings,
                                       std::string& error);
// nullptr with the reason in `error` when no window can be opened.
std::unique_ptr<Display> make_window(const char* title, const Settings& settings,
                                     std::string& error);
// The browser's page, in the web build.
std::unique_ptr<Display> make_web(const char* title, const Settings& settings, std::string& error);

}  // namespace pc::display
