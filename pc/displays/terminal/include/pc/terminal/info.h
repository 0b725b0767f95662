// What the terminal display reads from terminfo (libtinfo): control strings and key strings.
#pragma once
#include <string>
#include <vector>

#include "pc/terminal/keys.h"
#include "pc/terminal/render.h"

namespace pc::display {

struct TermInfo {
    TermControls controls;
    std::vector<KeyString> keys;
    int colours = 0;                         // 0 when it describes none
    bool rgb = false;                        // the RGB or Tc flag: 24-bit colour
    std::string enter_screen, leave_screen;  // the alternate screen
    std::string keypad_on, keypad_off;
    std::string wrap_off, wrap_on;  // automatic margins
    std::string cursor_default;     // the cursor shape the user has set up
    std::string reset_colours;
    std::string paste_on, paste_off;                // bracketed paste
    std::string acsc, acs_enable, acs_on, acs_off;  // the alternate character set (lines)
    bool has_mouse = false;                         // reports the mouse in the xterm way
};

// Reads the description of TERM (or, when this host has none, of xterm) for the terminal on
// `fd`; false with the reason in `error` when there is none.
bool load_terminfo(int fd, TermInfo& info, std::string& error);

}  // namespace pc::display
