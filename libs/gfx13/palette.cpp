// The DAC, the retrace wait, and palettes: whole writes, fades and cycling.
#include <algorithm>

#include "gfx13/fade_steps.h"
#include "gfx13/graph.h"
#include "pc/crt.h"
#include "pc/ports.h"

namespace gfx13 {

namespace {

// Writing an index selects an entry; the data port then carries its red, green and blue in turn,
// so the three accesses must stay together and in order.
constexpr uint16_t kDacReadIndex = 0x3C7;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
constexpr uint16_t kInputStatus = 0x3DA;
constexpr uint8_t kRetraceBit = 0x08;

void wait_ms(uint8_t delay_ms) {
    if (delay_ms != 0) pc::crt::delay(delay_ms);
}

// Both ends are included. The int counter lets a run end at 255, where a byte would wrap to 0 and
// loop forever.
void write_entries(const Palette& pal, int first, int last) {
    for (int i = first; i <= last; ++i) {
        set_dac_entry(static_cast<uint8_t>(i), pal[3 * i], pal[3 * i + 1], pal[3 * i + 2]);
    }
}

}  // namespace

void set_dac_entry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    pc::outb(kDacWriteIndex, index);
    pc::outb(kDacData, red);
    pc::outb(kDacData, green);
    pc::outb(kDacData, blue);
}

void get_dac_entry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
    pc::outb(kDacReadIndex, index);
    red = pc::inb(kDacData);
    green = pc::inb(kDacData);
    blue = pc::inb(kDacData);
}

// The first loop sits out a retrace already under way and the second waits for the next to begin,
// so the caller gets a whole retrace and not the tail of one.
void wait_retrace() {
    while ((pc::inb(kInputStatus) & kRetraceBit) != 0) {
    }
    while ((pc::inb(kInputStatus) & kRetraceBit) == 0) {
    }
}

void read_palette(Palette& pal) {
    for (int i = 0; i < 256; ++i) {
        get_dac_entry(static_cast<uint8_t>(i), pal[3 * i], pal[3 * i + 1], pal[3 * i + 2]);
    }
}

void write_palette(const Palette& pal) {
    // No more than 86 entries per retrace, so the writes never show as snow.
    wait_retrace();
    write_entries(pal, 0, 85);
    wait_retrace();
    write_entries(pal, 86, 170);
    wait_retrace();
    write_entries(pal, 171, 255);
}

void fill_palette(Palette& pal, uint8_t value) {
    pal.fill(value);
}

void set_all_dac(uint8_t value) {
    for (int i = 0; i < 256; ++i) set_dac_entry(static_cast<uint8_t>(i), value, value, value);
}

void fade_out_step(Palette& work) {
    for (uint8_t& c : work) {
        if (c > 0) --c;
    }
}

// Climbs by 2 while that stays within the target: for 5 it goes 0, 2, 4 and stops, as 4 + 1 is not
// below 5.
void fade_in_step(Palette& work, const Palette& target) {
    for (size_t i = 0; i < work.size(); ++i) {
        if (work[i] + 1 < target[i]) work[i] += 2;
    }
}

// Starts from what the DAC holds now. Components of at most 63 reach 0 within the 64 steps.
void fade_out(uint8_t delay_ms) {
    Palette work;
    read_palette(work);
    for (int step = 0; step < 64; ++step) {
        fade_out_step(work);
        wait_ms(delay_ms);
        write_palette(work);
    }
}

void fade_in(const Palette& target, uint8_t delay_ms) {
    Palette work{};
    for (int step = 0; step < 64; ++step) {
        fade_in_step(work, target);
        wait_ms(delay_ms);
        write_palette(work);
    }
    // Odd components are still one short after the steps; this write makes them exact.
    write_palette(target);
}

void rotate_palette(Palette& pal, uint8_t first, uint8_t last, uint8_t towards_lower) {
    if (first >= last) return;
    auto begin = pal.begin() + 3 * first;
    // The sum is an int, so last = 255 gives 768, the end of the palette.
    auto end = pal.begin() + 3 * (last + 1);
    if (towards_lower != 0) {
        // Three bytes are one entry. Entries A B C become B C A here, and C A B in the other
        // branch.
        std::rotate(begin, begin + 3, end);
    } else {
        std::rotate(begin, end - 3, end);
    }
}

}  // namespace gfx13
