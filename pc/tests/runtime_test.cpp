// The heap, the error stop and the exit chain, and the keyboard's pacing and scripts.
#include "pc/runtime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "pc/clock.h"
#include "pc/crt.h"
#include "pc/heap.h"
#include "pc/keyboard.h"
#include "pc/testing.h"

namespace {

TEST(Heap, ChargesWhatIsTakenAndGivesItBack) {
    pc::testing::boot({.heap_bytes = 10000});
    EXPECT_EQ(pc::heap::total_free(), 10000u);
    void* a = pc::heap::alloc(4002);
    void* b = pc::heap::alloc(47);
    EXPECT_EQ(pc::heap::total_free(), 10000u - 4002 - 47);
    EXPECT_EQ(static_cast<uint8_t*>(a)[4001], 0);
    EXPECT_EQ(pc::heap::try_alloc(6000), nullptr);
    pc::heap::release(a, 4002);
    pc::heap::release(a, 4002);  // twice: the second is ignored
    EXPECT_EQ(pc::heap::total_free(), 10000u - 47);
    pc::heap::release(b, 47);
    EXPECT_EQ(pc::heap::total_free(), 10000u);
}

// Blocks given back are handed out again for the same size; they must come back zero-filled
// whatever the program left in them.
TEST(Heap, ReusedBlocksComeBackZeroFilled) {
    pc::testing::boot({.heap_bytes = 10000});
    for (uint32_t size : {1u, 24u, 33u, 256u, 300u}) {
        auto* a = static_cast<uint8_t*>(pc::heap::alloc(size));
        std::memset(a, 0xA5, size);
        pc::heap::release(a, size);
        auto* b = static_cast<uint8_t*>(pc::heap::alloc(size));
        for (uint32_t k = 0; k < size; ++k) ASSERT_EQ(b[k], 0) << "size " << size << " byte " << k;
        EXPECT_EQ(pc::heap::total_free(), 10000u - size) << "size " << size;
        pc::heap::release(b, size);
        pc::heap::release(b, size);  // twice: the second is ignored
        EXPECT_EQ(pc::heap::total_free(), 10000u) << "size " << size;
    }
}

void say_a() {
    std::fputs("A", stderr);
}
void say_b() {
    std::fputs("B", stderr);
}

// Installs A then B in the manner of modules that chain to the procedure they found.
pc::ExitProc saved_before_b = nullptr;
void b_then_chain() {
    pc::set_exit_proc(saved_before_b);
    say_b();
}

void install_a_and_b() {
    pc::set_exit_proc(say_a);
    saved_before_b = pc::exit_proc();
    pc::set_exit_proc(b_then_chain);
}

TEST(RuntimeDeathTest, HeapExhaustionIsErrorStop203AfterTheExitChain) {
    EXPECT_EXIT(
        {
            pc::testing::boot({.heap_bytes = 1000});
            install_a_and_b();
            pc::heap::alloc(1001);
        },
        ::testing::ExitedWithCode(203), "^BARuntime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\n$");
}

TEST(RuntimeDeathTest, HaltRunsTheChainOnceWithTheExitCode) {
    EXPECT_EXIT(
        {
            pc::testing::boot();
            install_a_and_b();
            pc::halt(7);
        },
        ::testing::ExitedWithCode(7), "^BA$");
}

TEST(RuntimeDeathTest, ErrorStopShowsItsLineOnTheTextScreen) {
    EXPECT_EXIT(
        {
            pc::testing::boot();
            pc::crt::clear_screen();
            pc::set_exit_proc([] {
                const uint8_t* t = pc::testing::text_page();
                std::fprintf(stderr, "[%.*s]", 1, reinterpret_cast<const char*>(t));
            });
            pc::run_error(2);
        },
        ::testing::ExitedWithCode(2), "^\\[R\\]Runtime error 2 at ");
}

TEST(Keyboard, PacedPollsRunAtSeventyAFrameOnTheVirtualClock) {
    pc::testing::boot();
    for (int i = 0; i < 701; ++i) EXPECT_FALSE(pc::key_waiting());
    EXPECT_EQ(pc::refresh_at(pc::testing::now_ns()), 700u);
    EXPECT_NEAR(pc::testing::now_ns() / 1e6, 10000.0, 1.0);

    pc::testing::boot({.paced = false});
    for (int i = 0; i < 701; ++i) pc::key_waiting();
    EXPECT_EQ(pc::testing::now_ns(), 0);
}

TEST(Keyboard, ScriptKeysTypeAheadThroughAFifteenKeyBuffer) {
    pc::testing::boot();
    pc::testing::use_script("text \"abcdefghijklmnopqrst\"\nidle 2\nkey Up\n");
    std::string typed;
    for (int i = 0; i < 20; ++i) typed += static_cast<char>(pc::crt::read_key());
    EXPECT_EQ(typed, "abcdefghijklmnopqrst");
    EXPECT_FALSE(pc::key_waiting());  // idle 2
    EXPECT_FALSE(pc::key_waiting());
    EXPECT_TRUE(pc::key_waiting());
    EXPECT_EQ(pc::read_bios_key(), (pc::BiosKey{0, 72}));
}

TEST(KeyboardDeathTest, AUsedUpScriptEndsTheProgramAfterTenSeconds) {
    EXPECT_EXIT(
        {
            pc::testing::boot({.typed_keys_only = true});
            pc::read_bios_key();
        },
        ::testing::ExitedWithCode(124),
        "^input script ended while the program waited for input\n$");
}

}  // namespace
