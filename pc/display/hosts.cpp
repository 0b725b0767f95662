// pc::run as the programs call it: the machine with the terminal and the window behind it.
#include "pc/display/factories.h"
#include "pc/machine.h"
#include "pc/runtime.h"

namespace pc {

void run(int argc, char** argv, const char* name, void (*body)(), Prefers prefers) {
    machine::boot(argc, argv, name, body, prefers,
                  {.terminal = display::make_terminal, .window = display::make_window});
}

}  // namespace pc
