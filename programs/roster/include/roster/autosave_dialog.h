// The Auto-save dialog: switches auto-save on or off and picks its period out of five, storing
// them in the settings only through [Save Changes].
#pragma once
#include <cstdint>

namespace roster {

// The dialog's working copies and which control has the focus (1 the check box, 2..6 the five
// periods, 7 [Save Changes], 8 [Cancel], 9 [Help]).
struct AutosaveState {
    bool enabled = true;
    int32_t choice = 5;  // 1 = 5 minutes, 2 = 10, 3 = 20, 4 = 30, 5 = 1 hour
    uint8_t focus = 1;
    bool save = false;
    bool cancel = false;
    bool help = false;
};

// Timer ticks (18.2 a second) of period `choice` 1..5; 0 for any other choice.
int32_t autosave_ticks_of(int32_t choice);

// Applies one key event: Up and Down move the focus (wrapping 1..9), Enter or Space acts on
// the focused control, Escape cancels, F1 asks for help.
void autosave_key(AutosaveState& state, uint8_t ch, uint8_t scan);

// Draws the controls for `state` and the focused control's hint on the status line.
void draw_autosave_controls(const AutosaveState& state);

// The whole dialog; the screen is as it was when it returns.
void autosave_dialog();

}  // namespace roster
