/*
 * Refuses every request for a terminal display, with the reason in `error`.
 */
#include "pc/display/factories.h"

namespace pc::display {

std::unique_ptr<Display> make_terminal(const char*, std::string& error) {
    error = "the terminal display is not available yet";
    return nullptr;
}

}  // namespace pc::display
