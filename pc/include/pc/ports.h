// I/O ports and the processor's interrupt flag.
#pragma once
#include <cstdint>

namespace pc {

// Writes one byte to an I/O port: the DAC (3C7h, 3C8h, 3C9h), the PIT (40h, 43h) and the
// interrupt controller (20h) are wired; other ports ignore writes.
void outb(uint16_t port, uint8_t value);

// Reads one byte from an I/O port: 3C9h (DAC data) and 3DAh (input status; bit 3 is the vertical
// retrace) are wired; other ports read FFh.
uint8_t inb(uint16_t port);

// Disables hardware interrupts until `sti` (the timer interrupt is held back meanwhile).
void cli();
// Enables hardware interrupts; one that fell due meanwhile is delivered now.
void sti();

}  // namespace pc
