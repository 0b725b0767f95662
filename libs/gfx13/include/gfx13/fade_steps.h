// Inside the unit: one step of each fade, on the working palette alone.
#pragma once
#include "gfx13/graph.h"

namespace gfx13 {

// One fade-out step: every component above 0 goes down by 1.
void fade_out_step(Palette& work);

// One fade-in step: every component more than one below its target goes up by 2.
void fade_in_step(Palette& work, const Palette& target);

}  // namespace gfx13
