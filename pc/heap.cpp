#include "pc/heap.h"

#include <cstdlib>
#include <unordered_map>

#include "pc/machine.h"
#include "pc/runtime.h"

namespace pc::heap {

namespace {

constexpr uint16_t kHeapOverflow = 203;

struct Heap {
    uint32_t used = 0;
    std::unordered_map<void*, uint32_t> blocks;  // every live block and the size it was charged
};

// Kept reachable for the whole run: blocks a program never gives back are not leaks.
Heap& the_heap() {
    static Heap* heap = new Heap;
    return *heap;
}

}  // namespace

void* try_alloc(uint32_t size_bytes) {
    Heap& h = the_heap();
    if (size_bytes > total_free()) return nullptr;
    void* p = std::calloc(size_bytes == 0 ? 1 : size_bytes, 1);
    if (p == nullptr) return nullptr;
    h.blocks.emplace(p, size_bytes);
    h.used += size_bytes;
    return p;
}

void* alloc(uint32_t size_bytes) {
    void* p = try_alloc(size_bytes);
    if (p == nullptr) run_error(kHeapOverflow);
    return p;
}

void release(void* block, uint32_t /*size_bytes*/) {
    if (block == nullptr) return;
    Heap& h = the_heap();
    auto it = h.blocks.find(block);
    if (it == h.blocks.end()) return;  // not ours: never free what the heap did not hand out
    h.used -= it->second;
    h.blocks.erase(it);
    std::free(block);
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
