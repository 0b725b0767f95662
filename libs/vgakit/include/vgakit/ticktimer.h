// The kit's timer: owns the timer interrupt 8 for the whole run, can speed the PIT up, and keeps
// countdown counters that the program sets and reads. The previous handler (the BIOS tick) still
// runs about as often as before, and the timer is put back at program end.
#pragma once
#include <array>
#include <cstdint>

namespace vgakit {

// Six counters, each decremented at every timer interrupt while above 0 (the system's entries
// 1..6 are indexes 0..5).
extern std::array<uint16_t, 6> TickCounters;
// Six counters, each decremented at every chained interrupt (when the previous handler runs)
// while above 0.
extern std::array<uint16_t, 6> SlowCounters;

// Called at every timer interrupt, and at every chained one; empty procedures by default.
extern void (*TickHook)();
extern void (*SlowTickHook)();

// Start-up of the module (after the objects module's): takes over interrupt 8 and registers the
// timer's restore with the exit registry. The PIT is not touched.
void StartTickTimer();

// Makes the PIT interrupt `hz` times a second (19..65535); 18, or any lower rate, is the BIOS
// rate of about 18.2.
void SetTickRate(uint16_t hz);

// The handler installed on interrupt 8.
void TimerHandler();

}  // namespace vgakit
