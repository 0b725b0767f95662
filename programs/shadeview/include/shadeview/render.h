// Drawing one frame of shadeview on the active page: the mesh as outlines or shaded faces, and
// the overlay of the frame time and the angles.
#pragma once
#include <string_view>

#include "shadeview/view.h"

namespace shadeview {

// Rotates the mesh by the angles of `state` and draws it: white outlines, or (ShadedMode) faces
// filled far to near in greys growing with their place in the depth order.
void DrawMesh(const ViewState& state);

// Draws "Rate:" with `frameTime` and the three angles with their labels, in white.
void DrawOverlay(std::string_view frameTime, const ViewState& state);

}  // namespace shadeview
