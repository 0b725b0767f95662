// The surface viewer: a text menu of three surfaces and the freeform object of BOX.DAT, each
// shown turning in mode 13h as a wireframe or with hidden lines removed.
#pragma once

namespace surfview {

// The program: the menu, a view per choice, until choice 5.
void Main();

}  // namespace surfview
