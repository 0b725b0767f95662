// pc::run as the programs call it in the web build: the machine on the browser's page.
#include "pc/boot.h"
#include "pc/display/factories.h"
#include "pc/machine.h"
#include "pc/runtime.h"

namespace pc {

void run(int argc, char** argv, const char* name, void (*body)(), Prefers prefers) {
    machine::boot(argc, argv, name, body, prefers, {.web = display::make_web});
}

}  // namespace pc
