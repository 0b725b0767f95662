// The machine's clock: 70 refreshes a second, each starting at the first whole nanosecond in it.
#include "pc/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, RefreshesAndTheirStartsAgree) {
    EXPECT_EQ(pc::refresh_start(0), 0);
    EXPECT_EQ(pc::refresh_start(1), 14'285'715);  // 1/70 s rounded up
    EXPECT_EQ(pc::refresh_start(70), pc::kSecondNs);
    for (uint64_t r : {1ull, 2ull, 69ull, 70ull, 71ull, 1'000'000ull, 6'048'000'000ull}) {
        const int64_t start = pc::refresh_start(r);
        EXPECT_EQ(pc::refresh_at(start), r) << r;
        EXPECT_EQ(pc::refresh_at(start - 1), r - 1) << r;
    }
    EXPECT_EQ(pc::refresh_at(-5), 0u) << "before the start is the first refresh";
}

}  // namespace
