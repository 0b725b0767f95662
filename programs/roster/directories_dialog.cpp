/*
 * Shows the directories and class file names in a window and edits them in place in settings. Each
 * pass of directories_dialog polls a key; directories_key moves the focus, sets the flags or asks
 * for an edit, and the dialog then opens the editor on the focused field or shows help. The
 * kFields table ties a focus number to its label, row, width and string, so drawing and editing
 * share one description. The loop runs until save or cancel is set.
 */
#include "roster/directories_dialog.h"

#include <array>
#include <string>
#include <string_view>

#include "roster/help_viewer.h"
#include "roster/screen.h"
#include "roster/settings.h"

namespace roster {

namespace {

// The buttons are numbered straight after the nine fields. draw_controls counts on that when it
// compares the focus with kDirectoriesFields + 1 + i, so a new field shifts these three constants.
constexpr uint8_t kFocusSave = 10;
constexpr uint8_t kFocusCancel = 11;
constexpr uint8_t kFocusHelp = 12;

constexpr uint8_t kLabelColumn = 10;
constexpr uint8_t kValueColumn = 27;
constexpr uint8_t kDirectoryWidth = 40;
constexpr uint8_t kFileNameWidth = 12;

struct Field {
    std::string_view label;
    uint8_t row;
    // A pointer to member cannot name one element of class_file, so those rows hold nullptr and
    // field_value finds the element by its number.
    std::string Settings::*value;  // directories; nullptr for a class file
    uint8_t width;
};

// The nine fields; a null member means the class file of year (field - 4).
constexpr std::array<Field, kDirectoriesFields> kFields = {{
    {"  Program     :", 5, &Settings::program_dir, kDirectoryWidth},
    {"  Classes     :", 6, &Settings::class_dir, kDirectoryWidth},
    {"  Backup      :", 7, &Settings::backup_dir, kDirectoryWidth},
    {"  Help        :", 8, &Settings::help_dir, kDirectoryWidth},
    {"  Freshman    :", 12, nullptr, kFileNameWidth},
    {"  Sophomore   :", 13, nullptr, kFileNameWidth},
    {"  Junior      :", 14, nullptr, kFileNameWidth},
    {"  Senior      :", 15, nullptr, kFileNameWidth},
    {"  Index       :", 16, &Settings::index_file, kFileNameWidth},
}};

// The five buttons after the fields: (x, row, width) as `button` takes them.
struct ButtonPlace {
    uint8_t x, row, width;
};
// The columns follow the two strings printed in directories_dialog: [Cancel] starts 19 characters
// into a text printed at column 10, hence 29. Each width is the label plus two, as in 14 + 2 for
// [Save changes].
constexpr std::array<ButtonPlace, 5> kButtons = {{
    {10, 20, 16},  // [Save changes]
    {29, 20, 10},  // [Cancel]
    {42, 20, 8},   // [Help]
    {10, 22, 17},  // [Load Defualts]
    {29, 22, 10},  // [Search]
}};

constexpr std::array<std::string_view, kDirectoriesControls> kHints = {
    " F1 Help \xB3 Program Directory",
    " F1 Help \xB3 Class Directory",
    " F1 Help \xB3 Directory with PKZIP(c) and PKUNZIP(c)",
    " F1 Help \xB3 Directory with help files (.HLP)",
    " F1 Help \xB3 Freshman class (.DAT)",
    " F1 Help \xB3 Sophomore class (.DAT)",
    " F1 Help \xB3 Junior class (.DAT)",
    " F1 Help \xB3 Senoir class (.DAT)",  // the program's own spelling, kept
    " F1 Help \xB3 Index of school (.IND)",
    " F1 Help \xB3 Save Changes",
    " F1 Help \xB3 Leave without saving changes",
    " F1 Help \xB3 Get help",
    " F1 Help \xB3 Load defualts from installation",
    " F1 Help \xB3 Search for directories and files",
};

// The field must be 1..kDirectoriesFields, as it is used as an index without a check. A reference
// comes back, so the same call serves for printing a value and for editing it. Field 6, Sophomore,
// has a null member and gives class_file[1], while field 9 goes through its member to index_file.
// The class rows must therefore stay at 5..8.
std::string& field_value(uint8_t field) {
    const Field& f = kFields[field - 1];
    if (f.value != nullptr) return settings.*f.value;
    return settings.class_file[field - 5];
}

void draw_controls(uint8_t focus) {
    for (uint8_t i = 1; i <= kDirectoriesFields; ++i) {
        button(focus == i, kLabelColumn + 1, kFields[i - 1].row, 13);
    }
    for (uint8_t i = 0; i < kButtons.size(); ++i) {
        const ButtonPlace& b = kButtons[i];
        button(focus == kDirectoriesFields + 1 + i, b.x, b.row, b.width);
    }
    status_line(kHints[focus - 1]);
}

}  // namespace

DirectoriesAction directories_key(DirectoriesState& state, uint8_t ch, uint8_t scan) {
    if (ch == kKeyEscape) state.cancel = true;
    int focus = state.focus;
    if (scan == kScanUp) --focus;
    if (scan == kScanDown) ++focus;
    state.focus = wrap_focus(focus, kDirectoriesControls);
    if (ch == 0 && scan == kScanF1) state.help = true;
    // Enter alone acts on a control here, Space does not, and it acts on the focus as already
    // moved.
    if (ch != kKeyEnter) return DirectoriesAction::none;
    switch (state.focus) {
        case kFocusSave:
            state.save = true;
            break;
        case kFocusCancel:
            state.cancel = true;
            break;
        case kFocusHelp:
            state.help = true;
            break;
        default:
            // [Load Defualts] and [Search] do nothing in this version.
            if (state.focus <= kDirectoriesFields) return DirectoriesAction::edit_field;
    }
    return DirectoriesAction::none;
}

void directories_dialog() {
    const SavedScreen saved;
    draw_window("Change Directories", 1, 2, 80, 24, kWhite, kBlack);
    write_at("Directories", kLabelColumn, 4, kWhite, kBlack);
    write_at("Class Files", kLabelColumn, 11, kWhite, kBlack);
    for (uint8_t i = 1; i <= kDirectoriesFields; ++i) {
        const Field& f = kFields[i - 1];
        write_at(f.label, kLabelColumn, f.row, kWhite, kBlack);
        write_at(field_value(i), kValueColumn, f.row, kWhite, kBlack);
    }
    write_at("[Save changes]     [Cancel]     [Help]", kLabelColumn, 20, kWhite, kBlack);
    // "Defualts" is the program's own spelling, kept.
    write_at("[Load Defualts]    [Search]", kLabelColumn, 22, kWhite, kBlack);

    DirectoriesState state;
    uint8_t prev = 0;
    while (!state.save && !state.cancel) {
        uint8_t ch = 0, scan = 0;
        poll_key(ch, scan);
        const DirectoriesAction action = directories_key(state, ch, scan);
        // What draw_controls shows depends on the focus alone, so it runs only when that changes;
        // the starting 0 matches no control and forces the first drawing.
        if (state.focus != prev) {
            draw_controls(state.focus);
            prev = state.focus;
        }
        if (action == DirectoriesAction::edit_field) {
            const Field& f = kFields[state.focus - 1];
            bool cancelled = false;
            set_cursor(true);
            edit_text(field_value(state.focus), kValueColumn, f.row, f.width, cancelled);
            set_cursor(false);
        }
        if (state.help) {
            show_help(kHelpDirectories);
            state.help = false;
        }
    }
}

}  // namespace roster
