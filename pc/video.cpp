/*
 * Keeps the video state of an emulated PC: the mode and cursor position in the BIOS data area, the
 * cursor shape, the palette registers and the screen memory that a mode set clears. All of it
 * lives in the one machine state, apart from the standard palette, which is built once and copied
 * in when graphics mode is set. The setters change that state first and then call one of the
 * machine's service functions, while the getters only read. An unknown mode changes nothing and
 * calls no service.
 */
#include "pc/video.h"

#include <algorithm>

#include "pc/machine.h"
#include "pc/memory.h"

namespace pc {

namespace {

constexpr uint16_t kCursorColumnOffset = 0x50;  // BIOS data: cursor of page 0
constexpr uint16_t kCursorRowOffset = 0x51;

// Entries 0 to 15 are the text colours, 16 to 31 the greys and 32 to 247 the hues, 9 rings of 24.
// The rest keep the zeros they start with. All values are six-bit, 0 to 63.
std::array<DacEntry, 256> make_standard_palette() {
    std::array<DacEntry, 256> p{};
    // The sixteen text colours.
    const DacEntry text[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                               {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                               {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                               {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    std::copy(std::begin(text), std::end(text), p.begin());
    // A grey ramp.
    const uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) p[16 + i] = {grey[i], grey[i], grey[i]};
    // Nine rings of 24 hues (blue, magenta, red, yellow, green, cyan and back), at three
    // intensities and three saturations each; the last eight entries stay black.
    const uint8_t levels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
    };
    int index = 32;
    for (const auto& l : levels) {
        for (int h = 0; h < 24; ++h) {
            // Each ring has six segments of four steps, and in each segment one component moves
            // while the other two stay at lo or hi. Step 5 of the first ring is segment 1, step 1:
            // down is l[3] = 47, which gives {63, 0, 47}. A step never reaches 4, so the full
            // value comes only at the start of the next segment and no hue appears twice.
            int seg = h / 4, step = h % 4;
            uint8_t up = l[step], down = l[4 - step], lo = l[0], hi = l[4];
            // Blue to magenta, magenta to red, red to yellow, yellow to green, green to cyan,
            // cyan to blue.
            const DacEntry ring[6] = {{up, lo, hi},   {hi, lo, down}, {hi, up, lo},
                                      {down, hi, lo}, {lo, hi, up},   {lo, down, hi}};
            p[index++] = ring[seg];
        }
    }
    return p;
}

void clear_text_page(std::array<uint8_t, 65536>& page) {
    // Only the first 32 KB of the 64 KB segment are cleared. Each cell is a character byte
    // followed by its attribute, and 07h is light grey on black.
    for (size_t i = 0; i < 0x8000; i += 2) {
        page[i] = ' ';
        page[i + 1] = 0x07;
    }
}

}  // namespace

const std::array<DacEntry, 256>& standard_vga_palette() {
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // callers.
    static const std::array<DacEntry, 256> palette = make_standard_palette();
    return palette;
}

// Only graphics mode loads the palette; a switch to text leaves the palette registers as they
// were.
void set_video_mode(uint8_t mode) {
    machine::State& s = machine::state();
    switch (mode) {
        case kModeColourText:
            clear_text_page(s.memory->colour_text);
            // The cursor lines depend on the mode, 6 to 7 here and 11 to 12 in mono, so a mode set
            // also undoes an earlier set_cursor_shape.
            s.cursor_start = 6, s.cursor_end = 7;
            break;
        case kModeMonoText:
            clear_text_page(s.memory->mono_text);
            s.cursor_start = 11, s.cursor_end = 12;
            break;
        case kModeGraphics:
            s.memory->graphics.fill(0);
            s.dac.entries = standard_vga_palette();
            break;
        default:
            // Leaves before the BIOS data is written, so the old mode and cursor position still
            // stand.
            return;
    }
    s.memory->bios_data[kBiosVideoModeOffset] = mode;
    s.memory->bios_data[kCursorColumnOffset] = 0;
    s.memory->bios_data[kCursorRowOffset] = 0;
    machine::service();
}

void set_cursor_shape(uint8_t start, uint8_t end) {
    machine::State& s = machine::state();
    s.cursor_start = start;
    s.cursor_end = end;
    machine::picture_service();
}

void set_cursor_position(uint8_t column, uint8_t row) {
    machine::State& s = machine::state();
    // Positions past the edge stop at the last column or row. The type is spelled out because the
    // constant minus one is not a uint8_t, and std::min needs both sides alike.
    s.memory->bios_data[kCursorColumnOffset] = std::min<uint8_t>(column, kScreenColumns - 1);
    s.memory->bios_data[kCursorRowOffset] = std::min<uint8_t>(row, kScreenRows - 1);
    machine::picture_service();
}

void get_cursor_position(uint8_t& column, uint8_t& row) {
    machine::State& s = machine::state();
    column = s.memory->bios_data[kCursorColumnOffset];
    row = s.memory->bios_data[kCursorRowOffset];
}

void set_dac_register(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    // A register holds six bits per colour, so higher bits are dropped: 64 becomes 0, not 63.
    machine::state().dac.entries[index] = {static_cast<uint8_t>(red & 0x3F),
                                           static_cast<uint8_t>(green & 0x3F),
                                           static_cast<uint8_t>(blue & 0x3F)};
    machine::service();
}

// rgb must hold 3 * count bytes, in the order red, green, blue.
void set_dac_block(uint8_t first, uint16_t count, const uint8_t* rgb) {
    auto& entries = machine::state().dac.entries;
    for (uint16_t i = 0; i < count; ++i) {
        // The index wraps at 256: with first 250 and count 10, entries 250 to 255 are set and then
        // 0 to 3.
        entries[static_cast<uint8_t>(first + i)] = {static_cast<uint8_t>(rgb[3 * i] & 0x3F),
                                                    static_cast<uint8_t>(rgb[3 * i + 1] & 0x3F),
                                                    static_cast<uint8_t>(rgb[3 * i + 2] & 0x3F)};
    }
    // Called once for the whole block, after the last entry is in place.
    machine::service();
}

DacEntry dac_register(uint8_t index) {
    return machine::state().dac.entries[index];
}

}  // namespace pc
