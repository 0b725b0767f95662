// pc::run as the programs call it: the machine with the terminal and the window behind it, each
// with its own rows of the settings.
#include <string>

#include "pc/boot.h"
#include "pc/machine.h"
#include "pc/modules.h"
#include "pc/runtime.h"
#include "pc/terminal/terminal.h"
#include "pc/window/window.h"

namespace pc {

namespace {

// The window display from its module, loaded on the first call.
Result<std::unique_ptr<display::Display>> load_window(const char* title,
                                                      const display::Options& options) {
    static display::WindowFactory make_window = nullptr;
    if (make_window == nullptr) {
        const Result<const void*> factory =
            load_module("pc_display_window.so", "pc_window_display");
        if (!factory) return Error{"cannot open a window: " + factory.error()};
        make_window = *static_cast<const display::WindowFactory*>(*factory);
    }
    return make_window(title, options);
}

}  // namespace

void run(int argc, char** argv, const char* name, void (*body)(), Prefers prefers) {
    // Filled by the settings before a display is made, and read by it for as long as it shows.
    static display::TerminalOptions terminal;
    static display::Options window;
    machine::boot(
        argc, argv, name, body, prefers,
        {.settings = {display::window_settings(window), display::terminal_settings(terminal)},
         .terminal = [](const char* title) { return make_terminal(title, terminal); },
         .window = [](const char* title) { return load_window(title, window); },
         .web = nullptr});
}

}  // namespace pc
