// The program's heap: a fixed size (563200 bytes unless the PC_HEAP setting says otherwise),
// from which every block is charged by the size the program asks for.
#pragma once
#include <cstdint>

namespace pc {
inline constexpr uint32_t kDefaultHeapBytes = 563200;
}

namespace pc::heap {

// A zero-filled block of `size_bytes`; when the heap cannot supply it the program ends with
// the run-time error 203.
void* alloc(uint32_t size_bytes);

// As `alloc`, but nullptr when the heap cannot supply the block.
void* try_alloc(uint32_t size_bytes);

// Gives back a block taken with `alloc`, with the size it was taken with; nullptr is ignored.
void release(void* block, uint32_t size_bytes);

// Total free memory in bytes: the heap's size minus what is taken.
uint32_t total_free();

// The heap's size in bytes.
uint32_t size_bytes();

}  // namespace pc::heap
