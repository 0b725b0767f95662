// The keyboard unit: a key reader that never waits, and an emptying of the keyboard buffer.
#pragma once
#include <cstdint>

namespace gfx13 {

// The next key without waiting: an ordinary key gives its character and 0, a key without a
// character gives 0 and its scan code, no key waiting gives 0 and 0.
void read_key(uint8_t& character, uint8_t& extended);

// Reads and discards keys until none is waiting.
void flush_keys();

}  // namespace gfx13
