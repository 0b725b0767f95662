#include "pc/display/display.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "pc/display/factories.h"

namespace pc::display {

void Display::wait_input(int64_t timeout_ns) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(timeout_ns));
}

std::unique_ptr<Display> make_display(const std::string& name, Prefers prefers,
                                      const HostDisplays& hosts, const char* title,
                                      std::string& error) {
    if (name == "headless") return make_headless();
    if (name == "terminal") return hosts.terminal(title, error);
    if (name == "window") return hosts.window(title, error);
    // Unset: the window where one can be opened, else the terminal where standard output is
    // one, else headless; a program that prefers the terminal takes it first when it runs in one.
    bool in_terminal = isatty(STDOUT_FILENO) && isatty(STDIN_FILENO);
    std::string why;
    if (in_terminal && prefers == Prefers::terminal) {
        if (auto d = hosts.terminal(title, why)) return d;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wayland && *wayland)) {
        if (auto d = hosts.window(title, why)) return d;
    }
    if (in_terminal) {
        if (auto d = hosts.terminal(title, why)) return d;
    }
    return make_headless();
}

}  // namespace pc::display
