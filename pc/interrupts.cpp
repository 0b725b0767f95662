#include "pc/interrupts.h"

#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace pc {

namespace {
// The BIOS counts 1573040 ticks (about 24 hours at 18.2 a second) and then starts a new day.
constexpr uint32_t kTicksPerDay = 0x1800B0;
}  // namespace

InterruptHandler get_interrupt_vector(uint8_t vector) {
    return vector == kTimerInterrupt ? machine::state().irq.timer : nullptr;
}

void set_interrupt_vector(uint8_t vector, InterruptHandler handler) {
    if (vector == kTimerInterrupt) machine::state().irq.timer = handler;
}

void bios_timer_tick() {
    uint8_t* bios = machine::state().memory->bios_data.data() + kBiosTimeOfDayOffset;
    uint32_t ticks = bios[0] | bios[1] << 8 | bios[2] << 16 | static_cast<uint32_t>(bios[3]) << 24;
    ticks = ticks + 1 >= kTicksPerDay ? 0 : ticks + 1;
    for (int i = 0; i < 4; ++i) bios[i] = static_cast<uint8_t>(ticks >> (8 * i));
    outb(0x20, 0x20);
}

}  // namespace pc
