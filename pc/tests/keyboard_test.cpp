// The keyboard: pacing, type-ahead from scripts, the end of a used-up script, and the poll's
// quiet wait: a program that only polls while its picture stands sleeps
// until input or its own time needs it; anything else keeps a poll each refresh.
#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pc/clock.h"
#include "pc/crt.h"
#include "pc/interrupts.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/testing.h"
#include "pc/video.h"

namespace {

// A host display that records how long the machine asks it to wait, and waits at most 1 ms.
struct WaitRecorder final : pc::display::Display {
    // Points at a vector that belongs to the test, so the display has to be destroyed before that
    // vector is.
    std::vector<int64_t>* waits;
    explicit WaitRecorder(std::vector<int64_t>* w) : waits(w) {}
    void present(const pc::display::Frame&) override {}
    void pump(pc::display::Input&) override {}
    // Records the full timeout asked for but sleeps 1 ms at most, so a request for an hour returns
    // almost at once and can still be measured.
    void wait_input(int64_t timeout_ns) override {
        waits->push_back(timeout_ns);
        std::this_thread::sleep_for(
            std::chrono::nanoseconds(std::min<int64_t>(timeout_ns, 1'000'000)));
    }
    void restore() override {}
};

// Writing 20h to port 20h is the end-of-interrupt command a PC timer handler owes the interrupt
// controller. The test needs only that the program has a handler of its own.
void no_op_handler() {
    pc::outb(0x20, 0x20);
}

// Spins on the host's clock and calls nothing in pc, so only the passing of time can tell the
// machine that the program was busy.
void spin_for(std::chrono::microseconds t) {
    const auto end = std::chrono::steady_clock::now() + t;
    while (std::chrono::steady_clock::now() < end) {
    }
}

enum class Between { nothing, cell_written, service_call, work, cursor_placed, cursor_moved };

// The two bounds apply to the longest single wait asked for during a case, not to the sum of the
// waits.
struct Case {
    const char* what;
    bool program_timer, bios_data, script;
    Between between;
    int64_t longest_min_ns, longest_max_ns;
};

// Integer division rounds down, so the 1 added keeps the bound from falling below the true period.
constexpr int64_t kRefreshNs = pc::kSecondNs / pc::kRefreshesPerSecond + 1;
// One BIOS tick is 65536 timer counts, about 55 ms. 65536 such ticks come to about 3600 s, which
// is why the long cases below expect 3500 to 3700 s.
constexpr int64_t kTickNs = pc::kSecondNs * 65536 / pc::machine::kPitHz + 1;

TEST(Keyboard, OnlyAProgramThatJustPollsSleepsUntilItsOwnTimeNeedsIt) {
    const Case cases[] = {
        // As long as 65536 BIOS ticks: every one of them is still counted when it wakes.
        {"only polls", false, false, false, Between::nothing, 3500 * pc::kSecondNs,
         3700 * pc::kSecondNs},
        // A text field's editor: the cursor placed where it is before each poll.
        {"places the cursor", false, false, false, Between::cursor_placed, 3500 * pc::kSecondNs,
         3700 * pc::kSecondNs},
        {"moves the cursor", false, false, false, Between::cursor_moved, 0, kRefreshNs},
        {"its own timer handler", true, false, false, Between::nothing, 0, kTickNs},
        {"holds the BIOS data", false, true, false, Between::nothing, 0, kTickNs},
        {"a script counts polls", false, false, true, Between::nothing, 0, kRefreshNs},
        {"writes the screen", false, false, false, Between::cell_written, 0, kRefreshNs},
        {"calls the machine", false, false, false, Between::service_call, 0, kRefreshNs},
        {"works between polls", false, false, false, Between::work, 0, kRefreshNs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The interrupt vector and the BIOS segment are touched only under an if, so the loop
        // relies on this reset to undo them for the next case.
        pc::machine::reset(pc::Settings{});
        pc::machine::State& s = pc::machine::state();
        std::vector<int64_t> waits;
        s.display = std::make_unique<WaitRecorder>(&waits);
        s.headless = s.virtual_clock = false;
        s.script.given = c.script;
        if (c.program_timer) pc::set_interrupt_vector(pc::kTimerInterrupt, no_op_handler);
        // Fetched in every case, so holding a pointer to the text screen must not by itself end
        // the long sleep. For the BIOS data the fetch alone does, which is why the next line drops
        // the result.
        uint8_t* text = pc::segment(pc::kColourTextSegment);
        if (c.bios_data) pc::segment(pc::kBiosDataSegment);
        // The action follows the poll, so the first poll sees none of it. A maximum over eight
        // polls lets a long case pass on one long wait, while a short case fails on one.
        for (int i = 0; i < 8; ++i) {
            EXPECT_FALSE(pc::key_waiting());
            if (c.between == Between::cell_written) ++text[0];
            if (c.between == Between::service_call) pc::inb(0x3C9);
            if (c.between == Between::work) spin_for(std::chrono::microseconds(200));
            // The same place each time, so only the first call can move the cursor. The next line
            // uses a new value on each pass.
            if (c.between == Between::cursor_placed) pc::set_cursor_position(3, 4);
            if (c.between == Between::cursor_moved) pc::set_cursor_position(3, uint8_t(i));
        }
        // The machine's state outlives this pass but the vector does not. The display goes before
        // the assertion below, which can leave the test early.
        s.display.reset();
        ASSERT_FALSE(waits.empty());
        const int64_t longest = *std::max_element(waits.begin(), waits.end());
        EXPECT_GE(longest, c.longest_min_ns);
        EXPECT_LE(longest, c.longest_max_ns);
    }
}

TEST(Keyboard, PacedPollsRunAtSeventyAFrameOnTheVirtualClock) {
    pc::testing::boot();
    // 701 polls have 700 gaps between them, and 700 refreshes at 70 a second take 10 s, or 10000
    // ms.
    for (int i = 0; i < 701; ++i) EXPECT_FALSE(pc::key_waiting());
    EXPECT_EQ(pc::refresh_at(pc::testing::now_ns()), 700u);
    EXPECT_NEAR(pc::testing::now_ns() / 1e6, 10000.0, 1.0);

    pc::testing::boot({.paced = false});
    // Without pacing a poll costs no time, so the virtual clock stays at 0.
    for (int i = 0; i < 701; ++i) pc::key_waiting();
    EXPECT_EQ(pc::testing::now_ns(), 0);
}

TEST(Keyboard, ScriptKeysTypeAheadThroughAFifteenKeyBuffer) {
    pc::testing::boot();
    pc::testing::use_script("text \"abcdefghijklmnopqrst\"\nidle 2\nkey Up\n");
    std::string typed;
    // Twenty letters exceed the fifteen-key buffer, so the rest must be typed in as reads make
    // room, with none lost or out of order.
    for (int i = 0; i < 20; ++i) typed += static_cast<char>(pc::crt::read_key());
    EXPECT_EQ(typed, "abcdefghijklmnopqrst");
    EXPECT_FALSE(pc::key_waiting());  // idle 2
    EXPECT_FALSE(pc::key_waiting());
    EXPECT_TRUE(pc::key_waiting());
    EXPECT_EQ(pc::read_bios_key(), (pc::BiosKey{0, 72}));
}

TEST(KeyboardDeathTest, AUsedUpScriptEndsTheProgramAfterTenSeconds) {
    // The statement runs in a child process, so its exit does not end the test run. No key is ever
    // supplied, so the read can end only by exiting with 124, and the anchored pattern allows no
    // other error output.
    EXPECT_EXIT(
        {
            pc::testing::boot({.typed_keys_only = true});
            pc::read_bios_key();
        },
        ::testing::ExitedWithCode(124),
        "^input script ended while the program waited for input\n$");
}

}  // namespace
