// A program's start and end on the machine, beside the run time (runtime.cpp): `boot` is what
// pc::run does with the host displays it is given, `finish` is every way a program ends.
#pragma once
#include <cstdint>
#include <string>

#include "pc/display/display.h"
#include "pc/runtime.h"

namespace pc::machine {

// Boots the machine for the program `name` with the host displays in `hosts`, runs `body` and
// ends the program (pc::run for the programs). Never returns.
[[noreturn]] void boot(int argc, char** argv, const char* name, void (*body)(), Prefers prefers,
                       const display::HostDisplays& hosts);

// The run time's end: exit chain, exit dump, display restore, then `message` on stderr and
// process exit with `code`. Never returns.
[[noreturn]] void finish(uint8_t code, const std::string& message);

}  // namespace pc::machine
