// Lists of items, the exit registry, sized blocks and the small helpers.
#include "vgakit/objects.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "pc/heap.h"
#include "pc/runtime.h"
#include "pc/testing.h"

namespace {

using namespace vgakit;

// An item that writes its id into a log when it is destroyed.
class Probe : public ListItem {
  public:
    // The log is held by reference and must outlive the item, since `Done` writes to it.
    Probe(char id, std::string& log) : id_(id), log_(log) {}
    void Done(bool dispose) override {
        log_ += id_;
        // The mark makes the log differ from the expected order if a list destroys an item without
        // asking for it to be freed.
        if (!dispose) log_ += '?';
        // Comes last because it may free this object.
        ListItem::Done(dispose);
    }

  private:
    char id_;
    std::string& log_;
};

// The list read from the head along Next, after checking every link both ways.
std::string Walk(ListNode* head, ListNode* tail, const std::array<ListNode*, 256>& nodes) {
    std::string order;
    ListNode* prev = nullptr;
    for (ListNode* n = head; n != nullptr; n = n->Next) {
        EXPECT_EQ(n->Prev, prev);
        EXPECT_EQ(n->Item->Node, n);
        for (int id = 0; id < 256; ++id) {
            // Turns the node address back into the character it was made with. A node missing from
            // the table adds nothing, so the returned order comes out too short.
            if (nodes[id] == n) order += char(id);
        }
        prev = n;
    }
    // The last node reached must be the tail; for an empty list both are null.
    EXPECT_EQ(tail, prev);
    return order;
}

TEST(ObjectList, InsertsAtEitherEndAndDisposesEveryItemOnce) {
    pc::testing::boot({.heap_bytes = 100000});
    // "a1" appends item 1, "p2" pushes item 2 at the front.
    struct Case {
        const char* ops;
        const char* order;
    } cases[] = {
        {"a1", "1"}, {"p1", "1"}, {"a1a2a3", "123"}, {"p1p2p3", "321"}, {"a1p2a3p4", "4213"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops);
        // Taken before the first node exists, so the comparison after `DisposeAll` shows that
        // nodes and items were both released with their right sizes.
        const uint32_t freeBefore = pc::heap::total_free();
        std::string log;
        std::array<ListNode*, 256> nodes{};
        ListNode* head = nullptr;
        ListNode* tail = nullptr;
        // Each operation is two characters, a letter and an id. "a1p2a3p4" builds 1, then 21, then
        // 213, then 4213.
        for (const char* op = c.ops; *op != '\0'; op += 2) {
            ListNode* node = NewNode(new Probe(op[1], log));
            nodes[uint8_t(op[1])] = node;
            if (op[0] == 'a') {
                Append(head, tail, node);
            } else {
                PushFront(head, tail, node);
            }
        }
        EXPECT_EQ(head->Prev, nullptr);
        EXPECT_EQ(tail->Next, nullptr);
        EXPECT_EQ(Walk(head, tail, nodes), c.order);
        DisposeAll(head, tail);
        EXPECT_EQ(log, c.order);  // from the head, each disposed
        EXPECT_EQ(head, nullptr);
        EXPECT_EQ(tail, nullptr);
        EXPECT_EQ(pc::heap::total_free(), freeBefore);
    }
    ListNode* head = nullptr;
    ListNode* tail = nullptr;
    // An empty list must pass through without touching a node.
    DisposeAll(head, tail);
    EXPECT_EQ(head, nullptr);
}

// The procedures write to stderr because that is the stream a death test matches its pattern
// against.
void SayA() {
    std::fputs("A", stderr);
}
void SayB() {
    std::fputs("B", stderr);
}
void SayC() {
    std::fputs("C", stderr);
}
void SayEarlier() {
    std::fputs("<earlier>", stderr);
}

// A program that had an exit procedure before the kit started, then registers A, B, C.
void RegisterThreeAfterAnEarlierOne() {
    pc::testing::boot({.heap_bytes = 100000});
    // Must come before `StartObjects`, which saves the procedure it finds as the one to run after
    // the registry.
    pc::set_exit_proc(SayEarlier);
    StartObjects();
    StartObjects();  // a second start must not chain the registry to itself
    AddExitProc(SayA);
    AddExitProc(SayB);
    AddExitProc(SayC);
}

TEST(ExitRegistryDeathTest, RunsLastRegisteredFirstOnceThenTheEarlierChain) {
    // The death test runs its statement in a child process, so the started registry and its chain
    // do not reach the other tests. The anchors at both ends of the pattern also rule out a
    // procedure running twice.
    EXPECT_EXIT(
        {
            RegisterThreeAfterAnEarlierOne();
            pc::halt(0);
        },
        ::testing::ExitedWithCode(0), "^CBA<earlier>$");
}

TEST(ExitRegistryDeathTest, RunsAfterAnErrorStopToo) {
    // The exit code is the error number, and the pattern requires the registered procedures to
    // write before the error message does.
    EXPECT_EXIT(
        {
            RegisterThreeAfterAnEarlierOne();
            pc::run_error(203);
        },
        ::testing::ExitedWithCode(203), "^CBA<earlier>Runtime error 203 at ");
}

TEST(SizedBlock, RemembersItsSizeAndGivesItAllBack) {
    pc::testing::boot({.heap_bytes = 100000});
    // Size 0 still yields a block, as the header is allocated anyway, and 65531 is the largest
    // size whose total fits in 16 bits.
    for (uint32_t size : {0u, 1u, 64000u, 65531u}) {
        SCOPED_TRACE(size);
        const uint32_t freeBefore = pc::heap::total_free();
        void* block = AllocBlock(size);
        ASSERT_NE(block, nullptr);
        const auto* header = static_cast<const uint8_t*>(block) - 4;
        // The total is stored low byte first: for 64000 it is 64004, or FA04h, so the bytes are
        // 04h and FAh.
        EXPECT_EQ(header[0] | header[1] << 8, int(size + 4));
        EXPECT_EQ(pc::heap::total_free(), freeBefore - size - 4);
        FreeBlock(block);
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(pc::heap::total_free(), freeBefore);
    }
    void* none = nullptr;
    FreeBlock(none);
    EXPECT_EQ(AllocBlock(65532), nullptr);  // beyond what the 16-bit size can describe
}

TEST(SizedBlock, IsRefusedWhenTheHeaderDoesNotFit) {
    pc::testing::boot({.heap_bytes = 100000});
    // What a fresh start of the heap already uses. Adding it to the wanted amount leaves exactly
    // that many bytes free after the next boot: 64003 is one short of 64000 plus the 4-byte
    // header, and 64004 just suffices.
    const uint32_t used = pc::heap::size_bytes() - pc::heap::total_free();
    pc::testing::boot({.heap_bytes = used + 64003});
    EXPECT_EQ(AllocBlock(64000), nullptr);
    pc::testing::boot({.heap_bytes = used + 64004});
    void* block = AllocBlock(64000);
    EXPECT_NE(block, nullptr);
    FreeBlock(block);
}

TEST(Helpers, ClampInt) {
    struct Case {
        int16_t value, lo, hi, result;
        bool changed;
    } cases[] = {
        {400, 0, 319, 319, true}, {5, 0, 319, 5, false},     {-1, 0, 319, 0, true},
        {0, 0, 319, 0, false},    {319, 0, 319, 319, false}, {-32768, -5, 5, -5, true},
    };
    for (const Case& c : cases) {
        // `ClampInt` changes its argument in place, so it works on a copy and the table entry
        // stays constant.
        int16_t v = c.value;
        EXPECT_EQ(ClampInt(v, c.lo, c.hi), c.changed) << c.value;
        EXPECT_EQ(v, c.result) << c.value;
    }
}

TEST(Helpers, PointInRectIncludesAllFourEdges) {
    // The points are the four corners, one inside, and one a single pixel beyond each side.
    struct Case {
        int16_t x, y;
        bool inside;
    } cases[] = {
        {0, 0, true},     {319, 199, true},  {319, 0, true},   {0, 199, true},    {160, 100, true},
        {-1, 100, false}, {320, 100, false}, {160, -1, false}, {160, 200, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointInRect(c.x, c.y, 0, 0, 319, 199), c.inside) << c.x << "," << c.y;
    }
}

TEST(Helpers, SameBytesFindsADifferenceAtEitherEnd) {
    std::array<uint8_t, 32> a{}, b{};
    EXPECT_TRUE(SameBytes(a.data(), b.data(), 32));
    b[0] = 1;
    EXPECT_FALSE(SameBytes(a.data(), b.data(), 32));
    // Starting one byte later leaves out the only difference, so nothing before the given address
    // may be compared.
    EXPECT_TRUE(SameBytes(a.data() + 1, b.data() + 1, 31));
    b[0] = 0;
    // Index 31 is the last byte of the 32, which a count off by one would miss.
    b[31] = 1;
    EXPECT_FALSE(SameBytes(a.data(), b.data(), 32));
    // A count of 0 compares nothing and gives true, although the arrays still differ.
    EXPECT_TRUE(SameBytes(a.data(), b.data(), 0));
}

}  // namespace
