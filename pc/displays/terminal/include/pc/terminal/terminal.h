// The terminal display: the machine's screen in the terminal the program runs in.
#pragma once
#include <memory>

#include "pc/display/display.h"
#include "pc/result.h"
#include "pc/terminal/options.h"

namespace pc::display {

// The reason instead when standard output is not a usable terminal.
Result<std::unique_ptr<Display>> make_terminal(const char* title, const TerminalOptions& options);

}  // namespace pc::display
