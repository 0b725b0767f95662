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

// The BIOS scan codes, the second byte of a key: the PC keyboard's own (set 1) for the keys as
// they are, and the BIOS's codes for the keys it reports apart when held with Shift, Ctrl or
// Alt. Each module keeps the names its own code uses for keys, defined from these; the displays
// make their BIOS keys with them.
enum class Scan : uint8_t {
    escape = 0x01,
    digit1 = 0x02,
    digit2 = 0x03,
    digit3 = 0x04,
    digit4 = 0x05,
    digit5 = 0x06,
    digit6 = 0x07,
    digit7 = 0x08,
    digit8 = 0x09,
    digit9 = 0x0A,
    digit0 = 0x0B,
    minus = 0x0C,
    equals = 0x0D,
    backspace = 0x0E,
    tab = 0x0F,
    q = 0x10,
    w = 0x11,
    e = 0x12,
    r = 0x13,
    t = 0x14,
    y = 0x15,
    u = 0x16,
    i = 0x17,
    o = 0x18,
    p = 0x19,
    left_bracket = 0x1A,
    right_bracket = 0x1B,
    enter = 0x1C,
    a = 0x1E,
    s = 0x1F,
    d = 0x20,
    f = 0x21,
    g = 0x22,
    h = 0x23,
    j = 0x24,
    k = 0x25,
    l = 0x26,
    semicolon = 0x27,
    quote = 0x28,
    grave = 0x29,
    backslash = 0x2B,
    z = 0x2C,
    x = 0x2D,
    c = 0x2E,
    v = 0x2F,
    b = 0x30,
    n = 0x31,
    m = 0x32,
    comma = 0x33,
    period = 0x34,
    slash = 0x35,  // the keypad's slash too
    keypad_star = 0x37,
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
    home = 0x47,  // the keypad's 7 .. . are the cursor keys' codes
    up = 0x48,
    pg_up = 0x49,
    keypad_minus = 0x4A,
    left = 0x4B,
    keypad_5 = 0x4C,
    right = 0x4D,
    keypad_plus = 0x4E,
    end = 0x4F,
    down = 0x50,
    pg_dn = 0x51,
    ins = 0x52,
    del = 0x53,
    shift_f1 = 0x54,        // shift_f2 .. shift_f10 follow
    intl_backslash = 0x56,  // the 102nd key, beside the left Shift (Shift+F3 has its code)
    ctrl_f1 = 0x5E,         // ctrl_f2 .. ctrl_f10 follow
    alt_f1 = 0x68,          // alt_f2 .. alt_f10 follow
    ctrl_left = 0x73,
    ctrl_right = 0x74,
    ctrl_end = 0x75,
    ctrl_pg_dn = 0x76,
    ctrl_home = 0x77,
    alt_digit1 = 0x78,  // alt_digit2 .. alt_digit9 follow, then alt_digit0
    alt_minus = 0x82,
    alt_equals = 0x83,
    ctrl_pg_up = 0x84,
    f11 = 0x85,
    f12 = 0x86,
    shift_f11 = 0x87,
    ctrl_f11 = 0x89,
    alt_f11 = 0x8B,
    ctrl_up = 0x8D,
    ctrl_down = 0x91,
    ctrl_ins = 0x92,
    ctrl_del = 0x93,
    ctrl_tab = 0x94,
    alt_home = 0x97,
    alt_up = 0x98,
    alt_pg_up = 0x99,
    alt_left = 0x9B,
    alt_right = 0x9D,
    alt_end = 0x9F,
    alt_down = 0xA0,
    alt_pg_dn = 0xA1,
    alt_ins = 0xA2,
    alt_del = 0xA3,
    alt_tab = 0xA5,
};

// A scan code as the byte the BIOS hands over; `step` counts on from it in a run of keys
// (scan_code(Scan::f1, 2) is F3's).
constexpr uint8_t scan_code(Scan scan, int step = 0) {
    return static_cast<uint8_t>(static_cast<int>(scan) + step);
}

// The BIOS key a US keyboard gives for code-page-437 character `ch`: a printable ASCII
// character's key, Enter, Esc, Tab or Backspace for their control codes, else scan 0.
BiosKey key_for_char(uint8_t ch);

inline constexpr int kKeyBufferSize = 15;

// AH=01h: true when a key is waiting. A poll that finds none lets machine time pass (see pacing).
bool key_waiting();

// AH=00h: takes the next key from the buffer, waiting for one if none is there.
BiosKey read_bios_key();

}  // namespace pc
