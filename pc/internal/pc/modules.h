// Parts of the machine kept in modules beside the program (the folder modules/ in its own
// folder) and loaded on first use, so that a start loads only the libraries it needs.
#pragma once
#include <string>

namespace pc {

// The entry point `symbol` of the module `name` (e.g. "pc_display_window.so") in modules/ beside
// the running program: only the program's own folder is searched, never a path from the environment
// or the current folder. nullptr, with the loader's reason in `error`, when the module cannot be
// loaded or has no such entry point. Each caller keeps what it got.
const void* load_module(const char* name, const char* symbol, std::string& error);

}  // namespace pc
