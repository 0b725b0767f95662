/*
 * Sets the pointer's shown flag, then has the machine act through machine::service().
 */
#include "pc/mouse.h"

#include "pc/machine.h"

namespace pc {

void show_mouse_pointer() {
    machine::state().pointer.shown = true;
    machine::service();
}

void hide_mouse_pointer() {
    machine::state().pointer.shown = false;
    machine::service();
}

}  // namespace pc
