// Parts of the machine kept in modules beside the program (the folder modules/ in its own
// folder) and loaded on first use, so that a start loads only the libraries it needs.
#pragma once
#include "pc/result.h"

namespace pc {

// The entry point `symbol` of the module `name` (e.g. "pc_display_window.so") in modules/ beside
// the running program: only the program's own folder is searched, never a path from the environment
// or the current folder; the loader's reason when the module cannot be loaded or has no such
// entry point. Each caller keeps what it got.
Result<const void*> load_module(const char* name, const char* symbol);

}  // namespace pc
