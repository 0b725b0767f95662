// The key reader that never waits, and the emptying of the buffer.
#include "gfx13/keys.h"

#include <gtest/gtest.h>

#include "pc/testing.h"

namespace gfx13 {
namespace {

class KeysTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::testing::boot(); }
    static void type(std::initializer_list<pc::BiosKey> keys) {
        for (const pc::BiosKey k : keys) pc::testing::type(k);
    }
    // Both bytes start as 0xEE, so a read_key that left one unset could not pass for the zeros
    // expected. The pair holds ints to match the literals it is compared with.
    static std::pair<int, int> next() {
        uint8_t ch = 0xEE, ext = 0xEE;
        read_key(ch, ext);
        return {ch, ext};
    }
};

TEST_F(KeysTest, ReadKeyGivesCharacterOrScanCodeInTheOrderTyped) {
    EXPECT_EQ(next(), std::pair(0, 0)) << "an empty buffer";
    // The last key has a nonzero character, so its 0x48 is never delivered and the read after it
    // finds the buffer empty.
    type({{'a', 0x1E}, {0, 72}, {0, 59}, {27, 1}, {0xE0, 0x48}});
    EXPECT_EQ(next(), std::pair(97, 0));
    EXPECT_EQ(next(), std::pair(0, 72)) << "Up";
    EXPECT_EQ(next(), std::pair(0, 59)) << "F1";
    EXPECT_EQ(next(), std::pair(27, 0)) << "Esc";
    EXPECT_EQ(next(), std::pair(0xE0, 0)) << "a nonzero character comes alone";
    EXPECT_EQ(next(), std::pair(0, 0));
}

// An extended key takes two reads, so a flush that stopped halfway would leave a scan code for
// next() to find.
TEST_F(KeysTest, FlushKeysEmptiesTheBufferExtendedKeysIncluded) {
    type({{'x', 0x2D}, {0, 80}, {0, 81}});
    flush_keys();
    EXPECT_EQ(next(), std::pair(0, 0));
    type({{0, 77}});
    EXPECT_EQ(next(), std::pair(0, 77)) << "a key typed after the flush";
}

}  // namespace
}  // namespace gfx13
