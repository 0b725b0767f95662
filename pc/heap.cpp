#include "pc/heap.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <unordered_set>

#include "pc/machine.h"
#include "pc/runtime.h"

namespace pc::heap {

namespace {

constexpr uint16_t kHeapOverflow = 203;
constexpr uint32_t kMagic = 0x50434850;  // marks a block this heap handed out

// Small blocks given back are kept for the next request of the same size: programs take and
// give back many small records per frame. Sanitizer builds hand every block to the host, so
// that a use after release is still found.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kCachedUpTo = 0;
#else
constexpr uint32_t kCachedUpTo = 256;
#endif
constexpr bool kKeepsSmallBlocks = kCachedUpTo > 0;

struct LiveLinks {
    LiveLinks* prev;
    LiveLinks* next;
};
struct NoLinks {};

// Every block carries its size. Where every block goes to the host, each live one also sits on
// a list, so that blocks a program never gives back stay reachable (they are not leaks); where
// small blocks are kept, the header goes without the list, so a mesh's thousands of records
// take less memory and the cache holds more of them.
struct alignas(16) Header {
    uint32_t size;
    uint32_t magic;
    [[no_unique_address]] std::conditional_t<kKeepsSmallBlocks, NoLinks, LiveLinks> links;
};
static_assert(sizeof(Header) == (kKeepsSmallBlocks ? 16 : 32));

constexpr uint32_t kGrain = 8;
// Kept blocks have at least this much room, so the commonest ones are zeroed with a few stores
// of a fixed size instead of a call.
constexpr uint32_t kLeastRoom = 32;

// Plain data without a constructor, so the hot path needs no start-up guard.
struct Heap {
    uint32_t used;
    LiveLinks* live;
    Header* spare[kCachedUpTo / kGrain + 1];
};
constinit Heap heap{};

// The blocks that go back to the host when released, so that a second release of one, or of a
// pointer the heap never handed out, is recognised without touching freed memory.
std::unordered_set<Header*>& uncached() {
    static auto* blocks = new std::unordered_set<Header*>;  // lives for the whole run
    return *blocks;
}

uint32_t bucket_of(uint32_t size) {
    return (size + kGrain - 1) / kGrain;
}

uint32_t room_of_bucket(uint32_t bucket) {
    return bucket * kGrain < kLeastRoom ? kLeastRoom : bucket * kGrain;
}

[[maybe_unused]] void track(NoLinks&) {}
[[maybe_unused]] void untrack(NoLinks&) {}

[[maybe_unused]] void track(LiveLinks& l) {
    l.prev = nullptr;
    l.next = heap.live;
    if (heap.live) heap.live->prev = &l;
    heap.live = &l;
}

[[maybe_unused]] void untrack(LiveLinks& l) {
    if (l.prev)
        l.prev->next = l.next;
    else
        heap.live = l.next;
    if (l.next) l.next->prev = l.prev;
}

void link_live(Header* b, uint32_t size_bytes) {
    b->size = size_bytes;
    b->magic = kMagic;
    track(b->links);
    heap.used += size_bytes;
}

void unlink_live(Header* b) {
    b->magic = 0;
    untrack(b->links);
    heap.used -= b->size;
}

// A kept block links to the next kept one of its size through its first bytes.
Header* next_spare(const Header* b) {
    Header* next;
    std::memcpy(&next, b + 1, sizeof next);
    return next;
}

void push_spare(Header* b) {
    const uint32_t bucket = bucket_of(b->size);
    std::memcpy(static_cast<void*>(b + 1), &heap.spare[bucket], sizeof(Header*));
    heap.spare[bucket] = b;
}

// A block from the host, zero-filled, or nullptr: small ones with their bucket's room, large
// ones entered among the blocks that go back to the host.
[[gnu::noinline]] Header* host_block(uint32_t size_bytes) {
    const bool small = kKeepsSmallBlocks && size_bytes <= kCachedUpTo;
    const uint32_t room = small ? room_of_bucket(bucket_of(size_bytes)) : size_bytes;
    auto* b = static_cast<Header*>(std::calloc(1, sizeof(Header) + room));
    if (b != nullptr && !small) uncached().insert(b);
    return b;
}

// The machine's state stays at one address for the whole run (a reset refills it in place),
// so the heap's size is read through a pointer taken once rather than a call per block.
const uint32_t* size_setting = nullptr;

uint32_t heap_size() {
    if (size_setting == nullptr) size_setting = &machine::state().settings.heap_bytes;
    return *size_setting;
}

uint32_t free_bytes() {
    const uint32_t size = heap_size();
    return heap.used >= size ? 0 : size - heap.used;
}

// try_alloc, written once for both entry points.
inline void* take(uint32_t size_bytes) {
    if (size_bytes > free_bytes()) return nullptr;
    Header* b = nullptr;
    if (kKeepsSmallBlocks && size_bytes <= kCachedUpTo) {
        const uint32_t bucket = bucket_of(size_bytes);
        b = heap.spare[bucket];
        if (b != nullptr) {
            heap.spare[bucket] = next_spare(b);
            if (room_of_bucket(bucket) == kLeastRoom) {
                std::memset(b + 1, 0, kLeastRoom);
            } else {
                std::memset(b + 1, 0, room_of_bucket(bucket));
            }
        }
    }
    if (b == nullptr) b = host_block(size_bytes);
    if (b == nullptr) return nullptr;
    link_live(b, size_bytes);
    return b + 1;
}

}  // namespace

void* try_alloc(uint32_t size_bytes) {
    machine::refresh_display();
    return take(size_bytes);
}

void* alloc(uint32_t size_bytes) {
    machine::refresh_display();
    void* p = take(size_bytes);
    if (p == nullptr) run_error(kHeapOverflow);
    return p;
}

void release(void* block, uint32_t size_bytes) {
    machine::refresh_display();
    if (block == nullptr) return;
    Header* b = static_cast<Header*>(block) - 1;
    // A live block of the size given is a kept one; kept blocks never go back to the host, so
    // their headers are always safe to read.
    const bool small = kKeepsSmallBlocks && size_bytes <= kCachedUpTo && b->magic == kMagic &&
                       b->size == size_bytes;
    if (!small) {
        auto& blocks = uncached();
        auto found = blocks.find(b);
        if (found != blocks.end()) {
            blocks.erase(found);
        } else if (kCachedUpTo == 0 || b->magic != kMagic) {
            return;  // not a live block of ours: never free it
        }
    }
    unlink_live(b);
    if (kKeepsSmallBlocks && b->size <= kCachedUpTo) {
        push_spare(b);
    } else {
        std::free(b);
    }
}

uint32_t total_free() {
    return free_bytes();
}

uint32_t size_bytes() {
    return heap_size();
}

}  // namespace pc::heap
