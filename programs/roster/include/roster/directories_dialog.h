// The Directories dialog: shows and edits the four directories and five file names of the
// settings. An edit is in force as soon as its field editor closes, whichever button follows.
#pragma once
#include <cstdint>

namespace roster {

// Controls of the dialog: 1..9 the fields, 10 [Save changes], 11 [Cancel], 12 [Help],
// 13 [Load Defualts], 14 [Search].
inline constexpr uint8_t kDirectoriesControls = 14;
inline constexpr uint8_t kDirectoriesFields = 9;

// The dialog's focus and the flags that end it or ask for help.
struct DirectoriesState {
    uint8_t focus = 1;
    bool save = false;
    bool cancel = false;
    bool help = false;
};

// What a key asks of the dialog beyond moving the focus and setting its flags.
enum class DirectoriesAction : uint8_t { none, edit_field };

// Applies one key event: Up and Down move the focus (wrapping 1..14), Escape cancels, Enter
// acts on the focused control (editing a field is left to the caller), F1 asks for help.
// Space activates nothing here.
DirectoriesAction directories_key(DirectoriesState& state, uint8_t ch, uint8_t scan);

// The whole dialog; the screen is as it was when it returns.
void directories_dialog();

}  // namespace roster
