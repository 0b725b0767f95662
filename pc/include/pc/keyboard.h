// BIOS keyboard services (interrupt 16h): the type-ahead buffer of (character, scan code) pairs.
#pragma once
#include <cstdint>

namespace pc {

// One BIOS key: the character code (0 for keys without one) and the scan code.
struct BiosKey {
    uint8_t ch = 0;
    uint8_t scan = 0;
    bool operator==(const BiosKey&) const = default;
};

inline constexpr int kKeyBufferSize = 15;

// AH=01h: true when a key is waiting. A poll that finds none lets machine time pass (see pacing).
bool key_waiting();

// AH=00h: takes the next key from the buffer, waiting for one if none is there.
BiosKey read_bios_key();

}  // namespace pc
