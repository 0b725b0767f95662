// fuzz-links: mesh3d_lib
// The freeform object reader on any bytes, delivered in chunks of varying size.
#include "mesh3d/freeform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t pos = 0;
    // The first byte chooses the chunk size, so lines and tokens split across reads are tried.
    uint32_t chunk = size ? 1 + data[0] % 64 : 1;
    mesh3d::ReadBytes read = [&](char* buffer, uint32_t capacity) -> uint32_t {
        uint32_t n = static_cast<uint32_t>(std::min<size_t>({size - pos, capacity, chunk}));
        std::memcpy(buffer, data + pos, n);
        pos += n;
        return n;
    };
    std::vector<mesh3d::FreeformNumbers> quads;
    auto status = mesh3d::ReadFreeform(read, quads, 50);
    if (quads.size() > 50 && status != mesh3d::FreeformStatus::TooManyQuads) __builtin_trap();
    return 0;
}
