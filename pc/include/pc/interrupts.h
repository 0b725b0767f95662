// Interrupt vectors (DOS functions 35h and 25h) and the timer interrupt 8.
#pragma once
#include <cstdint>

namespace pc {

using InterruptHandler = void (*)();

inline constexpr uint8_t kTimerInterrupt = 8;

// DOS 35h: the handler installed on interrupt `vector` (only the timer interrupt 8 is wired;
// other vectors yield nullptr).
InterruptHandler get_interrupt_vector(uint8_t vector);

// DOS 25h: installs `handler` on interrupt `vector` (only 8 is wired).
void set_interrupt_vector(uint8_t vector, InterruptHandler handler);

// The BIOS timer tick, the default handler of interrupt 8: counts the time of day at 0040:006C
// and gives the interrupt controller its end-of-interrupt.
void bios_timer_tick();

}  // namespace pc
