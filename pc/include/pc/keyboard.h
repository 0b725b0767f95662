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

// The BIOS scan codes of the keys the programs react to, the second byte of a key. Each module
// keeps the names its own code uses for them, defined from these.
enum class Scan : uint8_t {
    escape = 0x01,
    backspace = 0x0E,
    tab = 0x0F,
    enter = 0x1C,
    space = 0x39,
    f1 = 0x3B,
    f2 = 0x3C,
    f3 = 0x3D,
    f4 = 0x3E,
    f5 = 0x3F,
    f6 = 0x40,
    f7 = 0x41,
    f8 = 0x42,
    f9 = 0x43,
    f10 = 0x44,
    home = 0x47,
    up = 0x48,
    pg_up = 0x49,
    left = 0x4B,
    right = 0x4D,
    end = 0x4F,
    down = 0x50,
    pg_dn = 0x51,
    ins = 0x52,
    del = 0x53,
};

// A scan code as the byte the BIOS hands over.
constexpr uint8_t scan_code(Scan scan) {
    return static_cast<uint8_t>(scan);
}

inline constexpr int kKeyBufferSize = 15;

// AH=01h: true when a key is waiting. A poll that finds none lets machine time pass (see pacing).
bool key_waiting();

// AH=00h: takes the next key from the buffer, waiting for one if none is there.
BiosKey read_bios_key();

}  // namespace pc
