// The compressed pixels of a GIF image: LZW codes of 9 to 12 bits over 8-bit indexes, packed
// from the low bit up into sub-blocks of at most 255 bytes.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace pc::capture {

// Appends the image data of `pixels` to `out`: the minimum code size (8), the sub-blocks and
// their terminator. A clear code starts the data and follows whenever the table's 4096 codes are
// used up.
void append_lzw(std::span<const uint8_t> pixels, std::vector<uint8_t>& out);

}  // namespace pc::capture
