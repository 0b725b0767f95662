// The main program: start-up, the menu loop with its command dispatch, and the About box.
#pragma once
#include <cstdint>

#include "roster/student.h"

namespace roster {

// The command last chosen, as (pull-down number, item number); the menu bar starts from it.
extern uint8_t menu_index;
extern uint8_t item_index;

// The record the Add Student dialog fills; taken from the heap at start-up, never released.
extern StudentRec* student_buffer;

// The About box; returns after a key, with every key typed meanwhile gone.
void show_about();

// Carries out the command (menu, item) when it is one the program has; any other does nothing.
void dispatch_command(uint8_t menu, uint8_t item);

// The whole program: start-up, the menu loop until Exit program, the screen cleared at the end.
void main_program();

}  // namespace roster
