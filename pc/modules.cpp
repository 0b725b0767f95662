#include "pc/modules.h"

#include <dlfcn.h>
#include <unistd.h>

namespace pc {

namespace {

// The folder of the running program, with its final slash; empty when it cannot be told.
std::string program_folder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

}  // namespace

Result<const void*> load_module(const char* name, const char* symbol) {
    const std::string path = program_folder() + "modules/" + name;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const void* entry = module ? dlsym(module, symbol) : nullptr;
    if (entry == nullptr) {
        const char* why = dlerror();
        return Error{why ? why : path + " has no " + symbol};
    }
    return entry;
}

}  // namespace pc
