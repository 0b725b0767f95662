// The DAC ports and the retrace bit, on the virtual clock.
#include "pc/ports.h"

#include <gtest/gtest.h>

#include "pc/clock.h"
#include "pc/testing.h"
#include "pc/video.h"

namespace {

class Ports : public ::testing::Test {
  protected:
    void SetUp() override { pc::testing::boot(); }
};

TEST_F(Ports, DacWritesAutoIncrementAndKeepSixBits) {
    pc::outb(0x3C8, 10);
    for (uint8_t v : {1, 2, 3, 0x7F, 0x40, 0xFF}) pc::outb(0x3C9, v);
    EXPECT_EQ(pc::dac_register(10), (pc::DacEntry{1, 2, 3}));
    EXPECT_EQ(pc::dac_register(11), (pc::DacEntry{0x3F, 0, 0x3F}));

    pc::outb(0x3C7, 10);
    uint8_t back[6];
    for (uint8_t& b : back) b = pc::inb(0x3C9);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 6), (std::vector<uint8_t>{1, 2, 3, 63, 0, 63}));
}

TEST_F(Ports, DacIndexWrapsAfter255) {
    pc::outb(0x3C8, 255);
    for (int i = 0; i < 6; ++i) pc::outb(0x3C9, 9);
    EXPECT_EQ(pc::dac_register(255), (pc::DacEntry{9, 9, 9}));
    EXPECT_EQ(pc::dac_register(0), (pc::DacEntry{9, 9, 9}));
}

TEST_F(Ports, RetraceWaitEndsAtTheStartOfARetrace) {
    // wait while set, then while clear: the program's usual wait for the next retrace
    for (int round = 0; round < 3; ++round) {
        while (pc::inb(0x3DA) & 8) {
        }
        while (!(pc::inb(0x3DA) & 8)) {
        }
    }
    int64_t t = pc::testing::now_ns();
    uint64_t r = pc::refresh_at(t);
    EXPECT_EQ(r, 2u);  // three retraces: those ending refreshes 0, 1 and 2
    // The retrace is the last 45 of the refresh's 449 lines.
    int64_t start = pc::refresh_start(r);
    double length = static_cast<double>(pc::refresh_start(r + 1) - start);
    EXPECT_NEAR(static_cast<double>(t - start) / length, 404.0 / 449, 1e-6);
}

}  // namespace
