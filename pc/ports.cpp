/*
 * Carries out port reads and writes on the machine's state: the interrupt controller, timer
 * channel 0, the palette DAC and the display's status port. Accesses made in several parts keep
 * their progress there between calls, such as the timer's low then high byte and the DAC's three
 * components per entry. Both outb and inb call machine::service() and maintain status_read_last,
 * by which inb notices a program spinning on the retrace bit.
 */
#include "pc/ports.h"

#include "pc/machine.h"

namespace pc {

namespace {

constexpr uint16_t kPicCommand = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint16_t kPitChannel0 = 0x40;
constexpr uint16_t kPitControl = 0x43;
constexpr uint16_t kDacReadIndex = 0x3C7;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
constexpr uint16_t kInputStatus = 0x3DA;
constexpr uint8_t kRetraceBit = 0x08;

// Each refresh ends with its vertical retrace: the last 45 of its 449 lines.
constexpr int64_t kRetraceLines = 45;
constexpr int64_t kRefreshLines = 449;

// Cross-multiplies instead of dividing, so no rounding shifts the edge: with a refresh of 1000 ns,
// the bit is set from 900 ns (900 * 449 >= 1000 * 404).
bool in_retrace(int64_t t) {
    uint64_t r = refresh_at(t);
    int64_t start = refresh_start(r);
    int64_t length = refresh_start(r + 1) - start;
    return (t - start) * kRefreshLines >= length * (kRefreshLines - kRetraceLines);
}

// The next time the retrace bit changes after `t`.
int64_t next_retrace_edge(int64_t t) {
    uint64_t r = refresh_at(t);
    int64_t start = refresh_start(r);
    int64_t length = refresh_start(r + 1) - start;
    // Rounded up, to land on the first nanosecond at which in_retrace() is true. Rounded down,
    // 1000 ns would give 899, where the bit has not changed yet.
    int64_t retrace_begins =
        start + (length * (kRefreshLines - kRetraceLines) + kRefreshLines - 1) / kRefreshLines;
    return t < retrace_begins ? retrace_begins : refresh_start(r + 1);
}

void write_pit(uint16_t port, uint8_t value) {
    machine::Pit& pit = machine::state().pit;
    if (port == kPitControl) {
        // Only channel 0 with low-then-high access is wired.
        if ((value & 0xF0) == 0x30) pit.expect_high = false;
        return;
    }
    if (!pit.expect_high) {
        pit.low_byte = value;
        pit.expect_high = true;
        return;
    }
    pit.expect_high = false;
    // Low byte 0x00 then high byte 0x10 gives 4096; two zero bytes stand for 65536, which 16 bits
    // cannot hold.
    uint32_t divisor = pit.low_byte | (uint32_t{value} << 8);
    pit.divisor = divisor == 0 ? 65536 : divisor;
    // A new divisor starts its period now, and interrupts still due from the old rate are dropped.
    pit.phase_start_ns = machine::now_ns();
    pit.interrupts_due = 0;
}

}  // namespace

void outb(uint16_t port, uint8_t value) {
    machine::State& s = machine::state();
    s.status_read_last = false;
    machine::Dac& dac = s.dac;
    switch (port) {
        case kPicCommand:
            if (value == kEndOfInterrupt) s.irq.in_service = false;
            break;
        case kPitChannel0:
        case kPitControl:
            write_pit(port, value);
            break;
        case kDacWriteIndex:
            dac.write_index = value;
            dac.write_component = 0;
            break;
        case kDacReadIndex:
            dac.read_index = value;
            dac.read_component = 0;
            break;
        case kDacData:
            dac.entries[dac.write_index][dac.write_component] = value & 0x3F;
            // After the third component the index moves on, so a program can set it once and
            // stream many entries.
            if (++dac.write_component == 3) {
                dac.write_component = 0;
                ++dac.write_index;
            }
            break;
        default:
            break;
    }
    machine::service();
}

uint8_t inb(uint16_t port) {
    machine::State& s = machine::state();
    if (port == kInputStatus) {
        uint8_t value = in_retrace(machine::now_ns()) ? kRetraceBit : 0;
        // A program spinning on the bit: let time pass to its next change instead of spinning.
        if (s.status_read_last && value == s.status_last) {
            machine::pass_until(next_retrace_edge(machine::now_ns()), false);
            value = in_retrace(machine::now_ns()) ? kRetraceBit : 0;
        }
        machine::service();
        // Stored after service(), so nothing done there can undo them before the next read.
        s.status_read_last = true;
        s.status_last = value;
        return value;
    }
    s.status_read_last = false;
    // A port with no case here reads as 0xFF.
    uint8_t result = 0xFF;
    if (port == kDacData) {
        machine::Dac& dac = s.dac;
        result = dac.entries[dac.read_index][dac.read_component];
        if (++dac.read_component == 3) {
            dac.read_component = 0;
            ++dac.read_index;
        }
    }
    machine::service();
    return result;
}

void cli() {
    machine::state().irq.enabled = false;
}

void sti() {
    machine::state().irq.enabled = true;
    machine::service();
}

}  // namespace pc
