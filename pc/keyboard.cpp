/*
 * Turns characters into BIOS keys and answers the program's keyboard polls from the buffer in the
 * machine state. A poll also does the machine's due work, and an empty one may run the script or
 * wait.
 */
#include "pc/keyboard.h"

#include "pc/machine.h"

namespace pc {

namespace {

// Scan codes of the US keyboard for the printable ASCII characters 32..126.
constexpr uint8_t kAsciiScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,
};

}  // namespace

BiosKey key_for_char(uint8_t ch) {
    // 'a' (97) and 'A' (65) take entries 65 and 33, both 0x1E: one key, two characters.
    if (ch >= 32 && ch <= 126) return {ch, kAsciiScan[ch - 32]};
    switch (ch) {
        case 13:
            return {ch, scan_code(Scan::enter)};
        case 27:
            return {ch, scan_code(Scan::escape)};
        case 9:
            return {ch, scan_code(Scan::tab)};
        case 8:
            return {ch, scan_code(Scan::backspace)};
        default:
            return {ch, 0};
    }
}

bool key_waiting() {
    machine::State& s = machine::state();
    // Asked before service(), whose own count of service calls would make the answer false.
    const bool quiet = machine::quiet_since_last_poll();
    machine::service();
    machine::pump_host();
    machine::feed_type_ahead();
    if (s.keyboard.buffer.empty()) machine::empty_poll(quiet);
    // Set after a found key too, so an empty poll later in the same slot is paced.
    s.keyboard.last_poll_slot = machine::poll_slot_at(machine::now_ns());
    const bool found = !s.keyboard.buffer.empty();
    machine::poll_ended(found);
    return found;
}

BiosKey read_bios_key() {
    machine::State& s = machine::state();
    // Repeated empty polls wait inside empty_poll() when paced; unpaced, this spins.
    while (!key_waiting()) {
    }
    BiosKey k = s.keyboard.buffer.front();
    s.keyboard.buffer.pop_front();
    // Refills the freed place now, before the next poll's pump_host() could give it to a newer
    // host key.
    machine::feed_type_ahead();
    return k;
}

}  // namespace pc
