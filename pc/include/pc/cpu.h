// The questions a processor test asks of the CPU. This machine answers as an 80486 running in
// virtual-8086 mode would.
#pragma once
#include <cstdint>

namespace pc::cpu {

// PUSH SP stores the value of SP after the decrement (the 8086 family does; 80286 and later
// store the value before).
bool push_sp_stores_decremented();

// The result of shifting 1 left by a count of 32 (0 when the count is not masked to 5 bits).
uint16_t shift_left_by_32(uint16_t value);

// The top byte of the 6 bytes SGDT stores (FFh on an 80286).
uint8_t sgdt_top_byte();

// Whether the alignment-check flag (EFLAGS bit 18) can be toggled (80486 and later).
bool can_toggle_alignment_check();

// The machine status word (SMSW); bit 0 is protection enable.
uint16_t machine_status_word();

}  // namespace pc::cpu
