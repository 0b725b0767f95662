// One frame of a view, drawn into the off-screen page and shown.
#pragma once

#include "surfview/controls.h"

namespace surfview {

// Wraps (and with AutoRotate advances) the angles, rotates the mesh, orders it far to near in
// hidden mode, draws every quad in front of the eye into `gfx13::back_page` (filled with colour
// 0 in hidden mode, outlined in colour 255), copies the page to the screen and clears it.
void RenderFrame(ViewState& s);

}  // namespace surfview
