#include "pc/display/display.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "pc/display/factories.h"

namespace pc::display {

void Display::wait_input(int64_t timeout_ns) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(timeout_ns));
}

std::unique_ptr<Display> make_display(const std::string& name, const char* program,
                                      std::string& error) {
    if (name == "headless") return make_headless();
    if (name == "terminal") return make_terminal(program, error);
    if (name == "window") return make_window(program, error);
    // Unset: the window where one can be opened, else the terminal where standard output is
    // one, else headless; roster, a text program, prefers the terminal it runs in.
    bool in_terminal = isatty(STDOUT_FILENO) && isatty(STDIN_FILENO);
    std::string why;
    if (in_terminal && std::strcmp(program, "roster") == 0) {
        if (auto d = make_terminal(program, why)) return d;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wayland && *wayland)) {
        if (auto d = make_window(program, why)) return d;
    }
    if (in_terminal) {
        if (auto d = make_terminal(program, why)) return d;
    }
    return make_headless();
}

}  // namespace pc::display
