// The timer interrupt handler's counters and chaining, the PIT rate and the restore at exit.
#include "vgakit/ticktimer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "pc/crt.h"
#include "pc/interrupts.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/runtime.h"
#include "pc/testing.h"
#include "vgakit/objects.h"

namespace {

using namespace vgakit;

// Stands in for the BIOS tick: records at which interrupt it was called.
int Interrupt = 0;
std::vector<int> PreviousHandlerCalls;
int TickHookCalls = 0;
int SlowHookCalls = 0;
void PreviousHandler() {
    // Storing the number, not just a count, lets tests check which interrupts were passed on.
    PreviousHandlerCalls.push_back(Interrupt);
    // TimerHandler leaves the end-of-interrupt to the handler it chains to, so this one has to
    // send it.
    pc::outb(0x20, 0x20);
}

class Timer : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::testing::boot();
        // Must come before StartTickTimer, which saves the vector it finds as the handler to chain
        // to.
        pc::set_interrupt_vector(pc::kTimerInterrupt, PreviousHandler);
        StartTickTimer();
        // These globals outlive a test, so each one starts them afresh; the timer's own counters
        // and hooks are reset by StartTickTimer.
        Interrupt = 0;
        PreviousHandlerCalls.clear();
        TickHookCalls = SlowHookCalls = 0;
    }
    // Delivers `n` interrupts by hand.
    static void Interrupts(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted up before the call, so the first interrupt is recorded as number 1.
            ++Interrupt;
            TimerHandler();
        }
    }
};

TEST_F(Timer, StartUpTakesOverInterruptEightWithoutTouchingThePit) {
    EXPECT_EQ(pc::get_interrupt_vector(pc::kTimerInterrupt), &TimerHandler);
    // 65536 is the BIOS rate's divisor; only SetTickRate programs another.
    EXPECT_EQ(pc::testing::pit_divisor(), 65536u);
}

TEST_F(Timer, CountersCountDownAndStopAtZero) {
    TickCounters[0] = 60000;
    TickCounters[1] = 3;
    TickCounters[5] = 40;
    // 37 interrupts take 60000 to 59963 and 40 to 3. The counter at 3 reaches zero early and must
    // stay there, since an unsigned decrement would wrap to 65535.
    Interrupts(37);
    EXPECT_EQ(TickCounters[0], 59963);
    EXPECT_EQ(TickCounters[1], 0);
    EXPECT_EQ(TickCounters[5], 3);
    EXPECT_EQ(TickCounters[2], 0);
}

TEST_F(Timer, WithoutARateEveryInterruptIsChained) {
    SlowCounters[0] = 10;
    TickCounters[0] = 10;
    // With no rate set the chain countdown stays 0, so the slow counters run on every interrupt,
    // just like the fast ones.
    Interrupts(4);
    EXPECT_EQ(PreviousHandlerCalls, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(SlowCounters[0], TickCounters[0]);
}

TEST_F(Timer, AtOneHundredHertzEveryFifthInterruptIsChained) {
    TickHook = [] { ++TickHookCalls; };
    SlowTickHook = [] { ++SlowHookCalls; };
    SlowCounters[2] = 100;
    // The divisor is 1193180 / 100 = 11931, and 100 / 18 gives 5 interrupts per chained one. The
    // countdown starts at 0, so the very first interrupt is chained, then the 6th and the 11th.
    SetTickRate(100);
    EXPECT_EQ(pc::testing::pit_divisor(), 11931u);
    Interrupts(3);
    SetTickRate(100);  // the same rate again changes nothing, not even the chain's countdown
    // If the repeated call had cleared the countdown, interrupt 4 would have been chained.
    Interrupts(9);
    EXPECT_EQ(PreviousHandlerCalls, (std::vector<int>{1, 6, 11}));
    EXPECT_EQ(SlowCounters[2], 97);
    EXPECT_EQ(TickHookCalls, 12);
    EXPECT_EQ(SlowHookCalls, 3);
}

TEST_F(Timer, EighteenAndLowerRatesAreTheBiosRate) {
    for (uint16_t hz : {18, 0, 5}) {
        // Leaves the BIOS rate first; otherwise the later values, raised to 18, would equal the
        // current rate and return before programming anything.
        SetTickRate(100);
        SetTickRate(hz);
        EXPECT_EQ(pc::testing::pit_divisor(), 65536u) << hz;  // programmed as 0
    }
}

TEST(TimerOnTheMachine, OneSecondAtOneHundredHertz) {
    pc::testing::boot();
    StartTickTimer();
    const uint8_t* timeOfDay = pc::segment(pc::kBiosDataSegment) + pc::kBiosTimeOfDayOffset;
    const uint8_t biosBefore = timeOfDay[0];
    SetTickRate(100);
    TickCounters[0] = 60000;
    // The machine delivers the interrupts itself here: 100 in the second, of which numbers 1, 6
    // and so on up to 96 reach the BIOS, 20 in all.
    pc::crt::delay(1000);
    EXPECT_EQ(60000 - TickCounters[0], 100);
    // Only the low byte is read, and the cast keeps the difference right when it wraps: from 250
    // to 14 is still 20.
    EXPECT_EQ(uint8_t(timeOfDay[0] - biosBefore), 20);  // the time of day runs 10 % fast
}

TEST(TimerDeathTest, ProgramEndPutsTheBiosRateAndHandlerBack) {
    EXPECT_EXIT(
        {
            pc::testing::boot();
            pc::set_exit_proc([] {
                // Prints the state left after the timer's own exit procedure has run, hence 65536
                // although the rate was set to 100.
                std::fprintf(stderr, "divisor %u bios %d", unsigned(pc::testing::pit_divisor()),
                             pc::get_interrupt_vector(pc::kTimerInterrupt) == pc::bios_timer_tick);
            });
            StartObjects();
            StartTickTimer();
            SetTickRate(100);
            pc::halt(0);
        },
        ::testing::ExitedWithCode(0), "^divisor 65536 bios 1$");
}

}  // namespace
