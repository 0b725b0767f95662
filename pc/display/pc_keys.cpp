/*
 * Turns keys and modifiers into BIOS pairs of a character byte and a scan code. Named keys go
 * through a table with one pair per modifier, while typing keys held with Ctrl or Alt are worked
 * out from their scan code and, for letters with Ctrl, from the place in the alphabet. Nothing
 * here keeps state; an empty optional means that the combination gives no key.
 */
#include "pc/display/pc_keys.h"

#include <algorithm>
#include <iterator>

namespace pc::display {

namespace {

// Set-1 codes of the letters A..Z.
constexpr uint8_t kLetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The digit row runs 1 to 9 and then 0 without a gap, 0x02 to 0x0B; alt_typing_key counts on that.
constexpr uint8_t kScanOne = 0x02, kScanZero = 0x0B, kScanTwo = 0x03, kScanSix = 0x07;
constexpr uint8_t kScanMinus = 0x0C, kScanEquals = 0x0D, kScanLeftBracket = 0x1A;
constexpr uint8_t kScanRightBracket = 0x1B, kScanBackslash = 0x2B, kScanSpace = 0x39;

bool is_letter_scan(uint8_t scan) {
    return std::find(std::begin(kLetterScans), std::end(kLetterScans), scan) !=
           std::end(kLetterScans);
}

// The pairs of a key by modifier.
struct Variants {
    BiosKey normal, shift, ctrl, alt;
};

Variants variants(PcKey key) {
    // Relies on F1 to F10 being the first ten values of PcKey, in order: value 2 gives 0x3D plain,
    // 0x56 with Shift, 0x60 with Ctrl and 0x6A with Alt.
    if (key <= PcKey::F10) {
        const uint8_t i = static_cast<uint8_t>(key);
        return {{0, uint8_t(0x3B + i)},
                {0, uint8_t(0x54 + i)},
                {0, uint8_t(0x5E + i)},
                {0, uint8_t(0x68 + i)}};
    }
    switch (key) {
        case PcKey::F11:
            return {{0, 0x85}, {0, 0x87}, {0, 0x89}, {0, 0x8B}};
        case PcKey::Esc:
            return {{27, 0x01}, {27, 0x01}, {27, 0x01}, {0, 0x01}};
        case PcKey::Backspace:
            return {{8, 0x0E}, {8, 0x0E}, {127, 0x0E}, {0, 0x0E}};
        case PcKey::Tab:
            return {{9, 0x0F}, {0, 0x0F}, {0, 0x94}, {0, 0xA5}};
        case PcKey::Enter:
            return {{13, 0x1C}, {13, 0x1C}, {10, 0x1C}, {}};
        case PcKey::Home:
            return {{0, 0x47}, {0, 0x47}, {0, 0x77}, {0, 0x97}};
        case PcKey::Up:
            return {{0, 0x48}, {0, 0x48}, {0, 0x8D}, {0, 0x98}};
        case PcKey::PgUp:
            return {{0, 0x49}, {0, 0x49}, {0, 0x84}, {0, 0x99}};
        case PcKey::Left:
            return {{0, 0x4B}, {0, 0x4B}, {0, 0x73}, {0, 0x9B}};
        case PcKey::Right:
            return {{0, 0x4D}, {0, 0x4D}, {0, 0x74}, {0, 0x9D}};
        case PcKey::End:
            return {{0, 0x4F}, {0, 0x4F}, {0, 0x75}, {0, 0x9F}};
        case PcKey::Down:
            return {{0, 0x50}, {0, 0x50}, {0, 0x91}, {0, 0xA0}};
        case PcKey::PgDn:
            return {{0, 0x51}, {0, 0x51}, {0, 0x76}, {0, 0xA1}};
        case PcKey::Ins:
            return {{0, 0x52}, {0, 0x52}, {0, 0x92}, {0, 0xA2}};
        default:  // Del
            return {{0, 0x53}, {0, 0x53}, {0, 0x93}, {0, 0xA3}};
    }
}

}  // namespace

// Alt wins over Ctrl and Ctrl over Shift: Ctrl+Alt+Home gives the Alt pair, 0x97.
BiosKey bios_key(PcKey key, Modifiers mods) {
    const Variants v = variants(key);
    return mods.alt ? v.alt : mods.ctrl ? v.ctrl : mods.shift ? v.shift : v.normal;
}

// Outside 0..25 the answer is 0, which is no letter's code.
uint8_t letter_scan_code(int letter) {
    return letter >= 0 && letter < 26 ? kLetterScans[letter] : 0;
}

std::optional<BiosKey> ctrl_typing_key(uint8_t scan, int letter) {
    // The control code comes from the letter, not from the key's position: letter 2 (C) gives 3,
    // whatever `scan` is. A number outside 0..25 means "not a letter" and goes on to the signs.
    if (letter >= 0 && letter < 26) return BiosKey{uint8_t(letter + 1), scan};
    switch (scan) {
        case kScanTwo:
            // A character byte of 0 is still a key; the scan code identifies it.
            return BiosKey{0, scan};
        case kScanSix:
            return BiosKey{0x1E, scan};
        case kScanMinus:
            return BiosKey{0x1F, scan};
        case kScanLeftBracket:
            return BiosKey{0x1B, scan};
        case kScanRightBracket:
            return BiosKey{0x1D, scan};
        case kScanBackslash:
            return BiosKey{0x1C, scan};
        case kScanSpace:
            return BiosKey{0x20, scan};
        default:
            return std::nullopt;
    }
}

std::optional<BiosKey> alt_typing_key(uint8_t scan) {
    if (is_letter_scan(scan)) return BiosKey{0, scan};
    // Alt+1 gives 0x78 and Alt+0 gives 0x78 + 9 = 0x81; minus and equals below carry on with 0x82
    // and 0x83.
    if (scan >= kScanOne && scan <= kScanZero) return BiosKey{0, uint8_t(0x78 + (scan - kScanOne))};
    switch (scan) {
        case kScanMinus:
            return BiosKey{0, 0x82};
        case kScanEquals:
            return BiosKey{0, 0x83};
        case kScanSpace:
            return BiosKey{0x20, scan};
        default:
            return std::nullopt;
    }
}

}  // namespace pc::display
