// The PC keyboard as the BIOS reports it, whatever the host: the pairs of the keys without a
// character of their own, and what the typing keys give with Ctrl or Alt. The window and the
// web display map their host's keys onto these.
#pragma once
#include <cstdint>
#include <optional>

#include "pc/keyboard.h"

namespace pc::display {

// The keys that type no character of their own.
enum class PcKey : uint8_t {
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    Esc,
    Backspace,
    Tab,
    Enter,
    Home,
    Up,
    PgUp,
    Left,
    Right,
    End,
    Down,
    PgDn,
    Ins,
    Del,
};

struct Modifiers {
    bool shift = false, ctrl = false, alt = false;
};

// The BIOS pair of `key` held with `mods` (Alt counts before Ctrl, Ctrl before Shift); {0, 0}
// where the PC gives none.
BiosKey bios_key(PcKey key, Modifiers mods);

// The set-1 scan code of the letter `letter` (0 for A .. 25 for Z) on the PC's keyboard.
uint8_t letter_scan_code(int letter);

// Ctrl with the typing key of set-1 scan code `scan`: a letter (`letter` 0..25, as the host's
// layout has it, or -1 for a key that is no letter) gives its control character, a few other
// keys theirs; nullopt where the PC gives nothing.
std::optional<BiosKey> ctrl_typing_key(uint8_t scan, int letter);

// Alt with the typing key of set-1 scan code `scan`: letters give their scan code alone, the top
// row its own codes; nullopt where the PC gives nothing.
std::optional<BiosKey> alt_typing_key(uint8_t scan);

}  // namespace pc::display
