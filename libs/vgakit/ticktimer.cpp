#include "vgakit/ticktimer.h"

#include "pc/interrupts.h"
#include "pc/ports.h"
#include "vgakit/objects.h"

namespace vgakit {

std::array<uint16_t, 6> TickCounters{};
std::array<uint16_t, 6> SlowCounters{};

namespace {

void NoHook() {}

constexpr uint16_t kBiosRate = 18;
constexpr uint32_t kPitClock = 1193180;
constexpr uint16_t kPicCommand = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint16_t kPitControl = 0x43;
constexpr uint16_t kPitChannel0 = 0x40;
constexpr uint8_t kChannel0SquareWave = 0x36;  // channel 0, low then high byte, mode 3, binary

uint16_t TickRate = 0;
uint16_t TicksPerChain = 0;
uint16_t ChainCountdown = 0;
pc::InterruptHandler SavedTimerVector = nullptr;

void CountDown(std::array<uint16_t, 6>& counters) {
    for (uint16_t& c : counters) {
        if (c > 0) --c;
    }
}

// Exit procedure: the BIOS rate and the saved handler back in place.
void RestoreTimer() {
    SetTickRate(kBiosRate);
    TickRate = kBiosRate;
    pc::set_interrupt_vector(pc::kTimerInterrupt, SavedTimerVector);
}

}  // namespace

void (*TickHook)() = NoHook;
void (*SlowTickHook)() = NoHook;

void TimerHandler() {
    if (ChainCountdown > 0) --ChainCountdown;
    CountDown(TickCounters);
    TickHook();
    if (ChainCountdown != 0) {
        pc::outb(kPicCommand, kEndOfInterrupt);
        return;
    }
    ChainCountdown = TicksPerChain;
    CountDown(SlowCounters);
    SlowTickHook();
    // The previous handler counts the time of day and gives the end-of-interrupt itself.
    SavedTimerVector();
}

void StartTickTimer() {
    TickHook = NoHook;
    SlowTickHook = NoHook;
    TickCounters.fill(0);
    SlowCounters.fill(0);
    TickRate = 0;
    TicksPerChain = 0;
    ChainCountdown = 0;
    SavedTimerVector = pc::get_interrupt_vector(pc::kTimerInterrupt);
    pc::set_interrupt_vector(pc::kTimerInterrupt, TimerHandler);
    AddExitProc(RestoreTimer);
}

void SetTickRate(uint16_t hz) {
    // The PIT cannot go slower than the BIOS rate (a divisor above 16 bits), and 0 is no rate.
    if (hz < kBiosRate) hz = kBiosRate;
    if (hz == TickRate) return;
    TickRate = hz;
    pc::cli();
    TicksPerChain = hz / kBiosRate;
    ChainCountdown = 0;
    uint16_t divisor = uint16_t(kPitClock / hz);
    if (hz == kBiosRate) divisor = 0;  // the PIT takes 0 as 65536
    pc::outb(kPitControl, kChannel0SquareWave);
    pc::outb(kPitChannel0, uint8_t(divisor & 0xFF));
    pc::outb(kPitChannel0, uint8_t(divisor >> 8));
    pc::sti();
}

}  // namespace vgakit
