// pc::run as the programs call it: the machine with the terminal and the window behind it.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "pc/boot.h"
#include "pc/display/factories.h"
#include "pc/machine.h"
#include "pc/runtime.h"

namespace pc {

namespace {

constexpr const char* kWindowModule = "displays/pc_display_window.so";

// The folder of the running program, with its final slash; empty when it cannot be told.
std::string program_folder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

// The window display from its module in the folder displays/ beside the program, loaded on the
// first call: only the program's own folder is searched, never a path from the environment.
std::unique_ptr<display::Display> load_window(const char* title, const Settings& settings,
                                              std::string& error) {
    static display::Factory make_window = nullptr;
    if (make_window == nullptr) {
        const std::string path = program_folder() + kWindowModule;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        const auto* factory =
            module ? static_cast<const display::Factory*>(dlsym(module, "pc_window_display"))
                   : nullptr;
        if (factory == nullptr) {
            const char* why = dlerror();
            error = std::string("cannot open a window: ") + (why ? why : path + " is broken");
            return nullptr;
        }
        make_window = *factory;
    }
    return make_window(title, settings, error);
}

}  // namespace

void run(int argc, char** argv, const char* name, void (*body)(), Prefers prefers) {
    machine::boot(argc, argv, name, body, prefers,
                  {.terminal = display::make_terminal, .window = load_window, .web = nullptr});
}

}  // namespace pc
