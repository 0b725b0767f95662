#include "pc/heap.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <unordered_set>

#include "pc/machine.h"
#include "pc/runtime.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#endif

namespace pc::heap {

namespace {

constexpr uint16_t kHeapOverflow = 203;
// A live block is marked with kMagic plus the number of the run that took it (`live_mark`): a
// block an earlier run left taken is no longer charged, so giving it back changes no figure.
constexpr uint32_t kMagic = 0x50434850;

// Small blocks given back are kept for the next request of the same size: programs take and
// give back many small records per frame. bench_shadeview_frame, a 63x63 grid shaded: 0.65 ms
// a frame with the cache, 1.59 ms without (keep_small_blocks(false)); outlined, 0.30 ms either
// way.
constexpr uint32_t kCachedUpTo = 256;

// Under AddressSanitizer (gcc says so with __SANITIZE_ADDRESS__, clang through __has_feature)
// the same path runs: a kept block is poisoned while it waits, so that a use after release is
// still found, and every live block sits on a list, so that blocks a program never gives back
// stay reachable for the leak checker.
#if defined(__SANITIZE_ADDRESS__)
#define PC_HEAP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PC_HEAP_SANITIZED 1
#endif
#endif
#ifdef PC_HEAP_SANITIZED
constexpr bool kTracksLive = true;
void poison(const void* p, size_t n) {
    __asan_poison_memory_region(p, n);
}
void unpoison(const void* p, size_t n) {
    __asan_unpoison_memory_region(p, n);
}
#else
constexpr bool kTracksLive = false;
void poison(const void*, size_t) {}
void unpoison(const void*, size_t) {}
#endif

struct LiveLinks {
    LiveLinks* prev;
    LiveLinks* next;
};
struct NoLinks {};

// Every block carries its size. Outside the sanitizer the header goes without the list of live
// blocks, so a mesh's thousands of records take less memory and the cache holds more of them.
struct alignas(16) Header {
    uint32_t size;
    uint32_t magic;
    [[no_unique_address]] std::conditional_t<kTracksLive, LiveLinks, NoLinks> links;
    // Where the sanitizer poisons a kept block's room, the link to the next kept one.
    [[no_unique_address]] std::conditional_t<kTracksLive, Header*, NoLinks> spare_link;
};
static_assert(sizeof(Header) == (kTracksLive ? 32 : 16));

constexpr uint32_t kGrain = 8;
// Kept blocks have at least this much room, so the commonest ones are zeroed with a few stores
// of a fixed size instead of a call.
constexpr uint32_t kLeastRoom = 32;

// Plain data without a constructor, so the hot path needs no start-up guard.
struct Heap {
    uint32_t used;
    uint32_t run;  // the machine's resets so far: each starts a run (see kMagic)
    LiveLinks* live;
    bool without_cache;  // keep_small_blocks(false)
    Header* spare[kCachedUpTo / kGrain + 1];
};
constinit Heap heap{};

// The blocks that go back to the host when released, so that a second release of one, or of a
// pointer the heap never handed out, is recognised without touching freed memory.
std::unordered_set<Header*>& uncached() {
    static auto* blocks = new std::unordered_set<Header*>;  // lives for the whole run
    return *blocks;
}

// A block of `size` is kept when given back, and so comes from its bucket's list.
bool kept(uint32_t size) {
    return size <= kCachedUpTo && !heap.without_cache;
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

uint32_t live_mark() {
    return kMagic + heap.run;
}

void link_live(Header* b, uint32_t size_bytes) {
    b->size = size_bytes;
    b->magic = live_mark();
    track(b->links);
    heap.used += size_bytes;
}

void unlink_live(Header* b) {
    b->magic = 0;
    untrack(b->links);
    heap.used -= b->size;
}

// A kept block links to the next kept one of its size through its first bytes, or, where the
// sanitizer poisons them, through its header (so the leak checker sees the chain too).
void* spare_link_of(Header* b) {
    if (kTracksLive) return &b->spare_link;
    return b + 1;
}

// Takes the first kept block of `bucket` off its list, its room no longer poisoned.
Header* pop_spare(uint32_t bucket) {
    Header* b = heap.spare[bucket];
    if (b != nullptr) {
        std::memcpy(&heap.spare[bucket], spare_link_of(b), sizeof(Header*));
        unpoison(b + 1, room_of_bucket(bucket));
    }
    return b;
}

void push_spare(Header* b) {
    const uint32_t bucket = bucket_of(b->size);
    std::memcpy(spare_link_of(b), &heap.spare[bucket], sizeof(Header*));
    heap.spare[bucket] = b;
    poison(b + 1, room_of_bucket(bucket));
}

// A block from the host, zero-filled, or nullptr: small ones with their bucket's room, large
// ones entered among the blocks that go back to the host.
[[gnu::noinline]] Header* host_block(uint32_t size_bytes) {
    const bool small = kept(size_bytes);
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
    if (kept(size_bytes)) {
        const uint32_t bucket = bucket_of(size_bytes);
        b = pop_spare(bucket);
        if (b != nullptr) {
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
    machine::refresh_display_now_and_then();
    return take(size_bytes);
}

void* alloc(uint32_t size_bytes) {
    machine::refresh_display_now_and_then();
    void* p = take(size_bytes);
    if (p == nullptr) run_error(kHeapOverflow);
    return p;
}

void release(void* block, uint32_t size_bytes) {
    machine::refresh_display_now_and_then();
    if (block == nullptr) return;
    Header* b = static_cast<Header*>(block) - 1;
    // A live block of the size given is a kept one; kept blocks never go back to the host, so
    // their headers are always safe to read. A larger block is one of ours only while it is
    // among those that go back to the host: its header may be freed memory otherwise.
    const bool small_size = kept(size_bytes);
    const uint32_t mark = live_mark();
    if (!small_size || b->magic != mark || b->size != size_bytes) {
        auto& blocks = uncached();
        auto found = blocks.find(b);
        if (found != blocks.end()) {
            blocks.erase(found);
            if (b->magic != mark) {  // an earlier run's, no longer charged: only freed
                untrack(b->links);
                std::free(b);
                return;
            }
        } else if (!small_size || b->magic != mark) {
            return;  // not a live block of this run: never free it
        }
    }
    unlink_live(b);
    if (kept(b->size)) {
        push_spare(b);
    } else {
        std::free(b);
    }
}

void start_run() {
    heap.used = 0;
    ++heap.run;
}

void keep_small_blocks(bool keep) {
    heap.without_cache = !keep;
}

uint32_t total_free() {
    return free_bytes();
}

uint32_t size_bytes() {
    return heap_size();
}

}  // namespace pc::heap
