// The machine as the benchmarks want it: headless, with no pacing, so that host time is what
// the work itself costs.
#pragma once
#include <cstdint>

#include "pc/machine.h"
#include "pc/settings.h"

inline void reset_unpaced_machine(uint32_t heap_bytes = pc::kDefaultHeapBytes) {
    pc::Settings settings;
    settings.display = "headless";
    settings.paced = false;
    settings.heap_bytes = heap_bytes;
    pc::machine::reset(settings);
}
