#include "pc/display/factories.h"

namespace pc::display {

std::unique_ptr<Display> make_window(const char*, std::string& error) {
    error = "the window display is not available yet";
    return nullptr;
}

}  // namespace pc::display
