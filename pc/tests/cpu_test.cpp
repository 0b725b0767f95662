// The processor's answers: a processor test that asks them finds an 80486 in virtual-8086 mode.
#include "pc/cpu.h"

#include <gtest/gtest.h>

namespace {

TEST(Cpu, AnswersAsAn80486InVirtual8086Mode) {
    EXPECT_FALSE(pc::cpu::push_sp_stores_decremented()) << "an 8086 or 80186 would";
    EXPECT_EQ(pc::cpu::shift_left_by_32(1), 1)
        << "the count is masked to 5 bits, as from the 80186";
    EXPECT_EQ(pc::cpu::sgdt_top_byte(), 0x00) << "an 80286 stores FFh";
    EXPECT_TRUE(pc::cpu::can_toggle_alignment_check()) << "an 80386 cannot";
    EXPECT_EQ(pc::cpu::machine_status_word() & 1, 1) << "protection on: virtual-8086 mode";
}

}  // namespace
