#include "pc/cpu.h"

namespace pc::cpu {

// The answers of an 80486 in virtual-8086 mode.
bool push_sp_stores_decremented() {
    return false;
}
uint16_t shift_left_by_32(uint16_t value) {
    return value;
}  // the count is masked to 0
uint8_t sgdt_top_byte() {
    return 0x00;
}
bool can_toggle_alignment_check() {
    return true;
}
uint16_t machine_status_word() {
    return 0x0001;
}

}  // namespace pc::cpu
