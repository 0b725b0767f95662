// The heap: what it charges, and the small blocks it keeps and hands out again (the path
// every build runs, the sanitizer's included); each case runs with that cache and without.
#include "pc/heap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pc/testing.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

TEST(HeapCacheDeathTest, TheSanitizerFindsAUseOfAKeptBlock) {
    if (!kSanitized) GTEST_SKIP() << "only a sanitizer build sees it";
    EXPECT_DEATH(
        {
            pc::testing::boot();
            auto* p = static_cast<volatile uint8_t*>(pc::heap::alloc(40));
            pc::heap::release(const_cast<uint8_t*>(p), 40);
            p[3] = 1;
        },
        "use-after-poison");
}

class Heap : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { pc::testing::boot({.heap_bytes = 10000, .heap_cache = GetParam()}); }
    void TearDown() override { pc::testing::boot(); }
    bool cached() const { return GetParam(); }
};

TEST_P(Heap, ChargesWhatIsTakenAndGivesItBack) {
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
TEST_P(Heap, ReusedBlocksComeBackZeroFilled) {
    for (uint32_t size : {1u, 24u, 33u, 256u, 300u}) {
        auto* a = static_cast<uint8_t*>(pc::heap::alloc(size));
        std::memset(a, 0xA5, size);
        pc::heap::release(a, size);
        auto* b = static_cast<uint8_t*>(pc::heap::alloc(size));
        if (cached() && size <= 256) {
            EXPECT_EQ(b, a) << "a kept block of size " << size;
        }
        for (uint32_t k = 0; k < size; ++k) ASSERT_EQ(b[k], 0) << "size " << size << " byte " << k;
        EXPECT_EQ(pc::heap::total_free(), 10000u - size) << "size " << size;
        pc::heap::release(b, size);
        pc::heap::release(b, size);  // twice: the second is ignored
        EXPECT_EQ(pc::heap::total_free(), 10000u) << "size " << size;
    }
}

// Each run starts with the whole heap free; blocks an earlier run left taken are not charged to
// it, and giving one back later (a module's block kept from then) neither frees it twice nor
// changes this run's figures.
TEST_P(Heap, ABootStartsWithAnEmptyHeap) {
    void* small = pc::heap::alloc(40);
    void* large = pc::heap::alloc(3000);
    pc::testing::boot({.heap_bytes = 10000, .heap_cache = cached()});
    EXPECT_EQ(pc::heap::total_free(), 10000u);
    void* now = pc::heap::alloc(40);
    pc::heap::release(small, 40);
    pc::heap::release(large, 3000);
    EXPECT_EQ(pc::heap::total_free(), 10000u - 40);
    void* again = pc::heap::alloc(40);
    EXPECT_NE(again, small);  // the earlier run's block is not handed out again
    pc::heap::release(again, 40);
    pc::heap::release(now, 40);
}

INSTANTIATE_TEST_SUITE_P(CacheOrNot, Heap, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Cached" : "Uncached"; });

}  // namespace
