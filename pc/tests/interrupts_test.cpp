// The timer interrupt: vector 8 and the BIOS tick, delivered at the rate the PIT is programmed
// for, held back without an end-of-interrupt or with interrupts off.
#include "pc/interrupts.h"

#include <gtest/gtest.h>

#include "pc/crt.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/testing.h"

namespace {

class TimerInterrupt : public ::testing::Test {
  protected:
    void SetUp() override { pc::testing::boot(); }
};

int counted = 0;
void counting_handler() {
    ++counted;
    pc::outb(0x20, 0x20);
}
void forgetful_handler() {
    ++counted;
}  // never gives the end-of-interrupt

void program_pit(uint16_t divisor) {
    pc::outb(0x43, 0x36);
    pc::outb(0x40, divisor & 0xFF);
    pc::outb(0x40, divisor >> 8);
}

struct RateCase {
    uint16_t divisor;
    int per_second;  // interrupts in one second of machine time
};

TEST_F(TimerInterrupt, TimerInterruptsComeAtTheProgrammedRate) {
    for (RateCase c : {RateCase{11931, 100}, RateCase{0, 18}, RateCase{1193, 1000}}) {
        pc::testing::boot();
        counted = 0;
        pc::set_interrupt_vector(8, counting_handler);
        program_pit(c.divisor);
        pc::crt::delay(1000);
        EXPECT_EQ(counted, c.per_second) << "divisor " << c.divisor;
    }
}

TEST_F(TimerInterrupt, BiosTickCountsTheTimeOfDay) {
    ASSERT_EQ(pc::get_interrupt_vector(8), pc::bios_timer_tick);
    pc::crt::delay(10000);  // 10 s at 1193180 / 65536 a second
    const uint8_t* tod = pc::segment(pc::kBiosDataSegment) + pc::kBiosTimeOfDayOffset;
    EXPECT_EQ(tod[0] | tod[1] << 8, 182);
}

TEST_F(TimerInterrupt, NoEndOfInterruptOrInterruptsOffHoldThemBack) {
    counted = 0;
    pc::set_interrupt_vector(8, forgetful_handler);
    pc::crt::delay(1000);
    EXPECT_EQ(counted, 1);

    pc::testing::boot();
    counted = 0;
    pc::set_interrupt_vector(8, counting_handler);
    pc::cli();
    pc::crt::delay(1000);
    EXPECT_EQ(counted, 0);
    pc::sti();  // the one request the controller kept
    EXPECT_EQ(counted, 1);
}

}  // namespace
