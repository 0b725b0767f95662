// The VGA 8x16 font of the web display, read from the system's console font when the site is
// built and compiled in (the browser has no console fonts).
#pragma once
#include "pc/display/psf.h"

namespace pc::display {

const Cp437Font& web_font();

}  // namespace pc::display
