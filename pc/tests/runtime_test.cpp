// The run time: the error stop and the exit chain.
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

// The letters go to stderr because EXPECT_EXIT matches its pattern against the child's stderr.
void say_a() {
    std::fputs("A", stderr);
}
void say_b() {
    std::fputs("B", stderr);
}

// Installs A then B in the manner of modules that chain to the procedure they found.
pc::ExitProc saved_before_b = nullptr;
// The earlier procedure is put back before B does its own work, so the run time finds A next. This
// gives the order "BA".
void b_then_chain() {
    pc::set_exit_proc(saved_before_b);
    say_b();
}

// The installed procedure must be saved between the two calls. Saved after the second, it would be
// b_then_chain itself, and A would be lost.
void install_a_and_b() {
    pc::set_exit_proc(say_a);
    saved_before_b = pc::exit_proc();
    pc::set_exit_proc(b_then_chain);
}

TEST(RuntimeDeathTest, HeapExhaustionIsErrorStop203AfterTheExitChain) {
    // The statement runs in a child process, so neither the exit nor the installed procedures
    // reach the other tests. The request is one byte more than the whole heap of 1000.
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

// The second boot must drop the chain: the empty stderr shows that neither A nor B ran.
TEST(RuntimeDeathTest, ABootStartsWithNoExitProcedure) {
    EXPECT_EXIT(
        {
            pc::testing::boot();
            install_a_and_b();
            pc::testing::boot();
            EXPECT_EQ(pc::exit_proc(), nullptr);
            pc::halt(3);
        },
        ::testing::ExitedWithCode(3), "^$");
}

TEST(RuntimeDeathTest, ErrorStopShowsItsLineOnTheTextScreen) {
    EXPECT_EXIT(
        {
            pc::testing::boot();
            pc::crt::clear_screen();
            pc::set_exit_proc([] {
                // The first byte of the text page is the character in the top left cell. Finding
                // "R" there shows that the error line is on the screen before the exit chain runs,
                // while the copy on stderr follows it.
                const uint8_t* t = pc::testing::text_page();
                std::fprintf(stderr, "[%.*s]", 1, reinterpret_cast<const char*>(t));
            });
            pc::run_error(2);
        },
        ::testing::ExitedWithCode(2), "^\\[R\\]Runtime error 2 at ");
}

}  // namespace
