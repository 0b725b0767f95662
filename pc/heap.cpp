#include "pc/heap.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "pc/machine.h"
#include "pc/runtime.h"

namespace pc::heap {

namespace {

constexpr uint16_t kHeapOverflow = 203;
constexpr uint32_t kMagic = 0x50434850;  // marks a block this heap handed out

// Every block carries its size and sits on the list of live blocks, so that giving it back is
// cheap and blocks a program never gives back stay reachable (they are not leaks).
struct alignas(16) Header {
    uint32_t size;
    uint32_t magic;
    Header* prev;
    Header* next;
};

// Small blocks given back are kept for the next request of the same size: programs take and
// give back many small records per frame. Sanitizer builds hand every block to the host, so
// that a use after release is still found.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kCachedUpTo = 0;
#else
constexpr uint32_t kCachedUpTo = 256;
#endif
constexpr uint32_t kGrain = 8;

struct Heap {
    uint32_t used = 0;
    Header* live = nullptr;
    Header* spare[kCachedUpTo / kGrain + 1] = {};
    // The blocks that go back to the host when released, so that a second release of one, or
    // of a pointer the heap never handed out, is recognised without touching freed memory.
    std::unordered_set<Header*> uncached;
};

Heap& the_heap() {
    static Heap* heap = new Heap;  // lives for the whole run
    return *heap;
}

uint32_t bucket_of(uint32_t size) {
    return (size + kGrain - 1) / kGrain;
}

}  // namespace

void* try_alloc(uint32_t size_bytes) {
    Heap& h = the_heap();
    if (size_bytes > total_free()) return nullptr;
    Header* b = nullptr;
    if (size_bytes <= kCachedUpTo && h.spare[bucket_of(size_bytes)]) {
        b = h.spare[bucket_of(size_bytes)];
        h.spare[bucket_of(size_bytes)] = b->next;
    } else {
        uint32_t room = size_bytes <= kCachedUpTo ? bucket_of(size_bytes) * kGrain : size_bytes;
        b = static_cast<Header*>(std::malloc(sizeof(Header) + (room == 0 ? 1 : room)));
        if (b == nullptr) return nullptr;
        if (size_bytes > kCachedUpTo) h.uncached.insert(b);
    }
    b->size = size_bytes;
    b->magic = kMagic;
    b->prev = nullptr;
    b->next = h.live;
    if (h.live) h.live->prev = b;
    h.live = b;
    h.used += size_bytes;
    void* p = b + 1;
    std::memset(p, 0, size_bytes);
    return p;
}

void* alloc(uint32_t size_bytes) {
    void* p = try_alloc(size_bytes);
    if (p == nullptr) run_error(kHeapOverflow);
    return p;
}

void release(void* block, uint32_t /*size_bytes*/) {
    if (block == nullptr) return;
    Header* b = static_cast<Header*>(block) - 1;
    Heap& h = the_heap();
    auto uncached = h.uncached.find(b);
    if (uncached != h.uncached.end()) {
        h.uncached.erase(uncached);
    } else if (kCachedUpTo == 0 || b->magic != kMagic) {
        return;  // not a live block of ours: never free it
    }
    b->magic = 0;
    if (b->prev)
        b->prev->next = b->next;
    else
        h.live = b->next;
    if (b->next) b->next->prev = b->prev;
    h.used -= b->size;
    if (b->size <= kCachedUpTo) {
        b->next = h.spare[bucket_of(b->size)];
        h.spare[bucket_of(b->size)] = b;
    } else {
        std::free(b);
    }
}

uint32_t total_free() {
    uint32_t size = size_bytes();
    uint32_t used = the_heap().used;
    return used >= size ? 0 : size - used;
}

uint32_t size_bytes() {
    return machine::state().settings.heap_bytes;
}

}  // namespace pc::heap
