// The shaded surface renderer: one surface at the grid size of the command line, turning in
// mode 13h as outlines or grey faces, with its frame time and angles overlaid.
#pragma once

namespace shadeview {

// The program: the kit's start-up, the mesh, the frame loop until Esc, and the clean-up.
void Main();

}  // namespace shadeview
