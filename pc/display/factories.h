// The three displays, each made in its own file; `make_display` chooses among them.
#pragma once
#include <memory>
#include <string>

#include "pc/display/display.h"

namespace pc::display {

std::unique_ptr<Display> make_headless();
// nullptr with the reason in `error` when standard output is not a usable terminal.
std::unique_ptr<Display> make_terminal(const char* program, std::string& error);
// nullptr with the reason in `error` when no window can be opened.
std::unique_ptr<Display> make_window(const char* program, std::string& error);

}  // namespace pc::display
