// pc::run as the programs call it: the machine with the terminal and the window behind it.
#include <string>

#include "pc/boot.h"
#include "pc/display/factories.h"
#include "pc/machine.h"
#include "pc/modules.h"
#include "pc/runtime.h"

namespace pc {

namespace {

// The window display from its module, loaded on the first call.
std::unique_ptr<display::Display> load_window(const char* title, const Settings& settings,
                                              std::string& error) {
    static display::Factory make_window = nullptr;
    if (make_window == nullptr) {
        const Result<const void*> factory =
            load_module("pc_display_window.so", "pc_window_display");
        if (!factory) {
            error = "cannot open a window: " + factory.error();
            return nullptr;
        }
        make_window = *static_cast<const display::Factory*>(*factory);
    }
    return make_window(title, settings, error);
}

}  // namespace

void run(int argc, char** argv, const char* name, void (*body)(), Prefers prefers) {
    machine::boot(argc, argv, name, body, prefers,
                  {.terminal = display::make_terminal, .window = load_window, .web = nullptr});
}

}  // namespace pc
