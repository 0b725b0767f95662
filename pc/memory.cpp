/*
 * Maps a segment number to the start of its block in the machine's memory, or to null for a
 * segment without one, and reads the current video mode from the BIOS data block.
 */
#include "pc/memory.h"

#include "pc/machine.h"

namespace pc {

uint8_t* segment(uint16_t seg) {
    machine::State& s = machine::state();
    switch (seg) {
        case kGraphicsSegment:
            return s.memory->graphics.data();
        case kMonoTextSegment:
            return s.memory->mono_text.data();
        case kColourTextSegment:
            return s.memory->colour_text.data();
        case kBiosDataSegment:
            s.quiet.program_has_bios_data = true;  // it may read the tick: see quiet waits
            return s.memory->bios_data.data();
        default:
            return nullptr;
    }
}

uint8_t bios_video_mode() {
    return machine::state().memory->bios_data[kBiosVideoModeOffset];
}

}  // namespace pc
