// The state of a view and what the keys and the frame's angle rules do to it.
#pragma once
#include <cstdint>

#include "mesh3d/view.h"

namespace surfview {

struct ViewState {
    bool HiddenMode = false;  // faces depth-sorted and filled black under their outlines
    bool AutoRotate = false;  // every angle grows by 3 degrees per frame
    int16_t AngleX = 250;
    int16_t AngleY = 0;
    int16_t AngleZ = 30;
    mesh3d::ViewParameters View{.Distance = 1024, .CentreX = 160, .CentreY = 90};
};

// The settings every view starts with: hidden lines off, the start angles, the screen centre.
// AutoRotate and Distance are the choice's.
void StartView(ViewState& s);

// The wrap at the top of a frame: each angle above 357 loses 357, then each below 0 gains 360
// (358 becomes 1, -5 becomes 355); then, with AutoRotate, each grows by 3.
void PrepareAngles(ViewState& s);

// Applies one key of `read_key`: D, I, H, R in either case, then the arrows and PgUp/PgDn.
// Distance stays within 16 bits: a step past either end changes nothing. True for Esc.
bool ApplyKey(ViewState& s, uint8_t key, uint8_t extended);

}  // namespace surfview
