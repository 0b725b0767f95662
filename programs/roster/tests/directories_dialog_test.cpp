// The Directories dialog: which keys act, and edits that stay in force however it closes.
#include "roster/directories_dialog.h"

#include <gtest/gtest.h>

#include "machine_helpers.h"
#include "pc/heap.h"
#include "roster/screen.h"
#include "roster/settings.h"

namespace roster {
namespace {

using namespace roster::testing;

using Action = DirectoriesAction;

// The focus runs in a ring of 14 stops: Up from 1 gives 14 and Down from 14 gives 1. Enter asks
// for editing on the rows for 1 and 9, sets save on 10, cancel on 11 and help on 12, and sets
// nothing on 13 and 14.
TEST(DirectoriesKeys, OnlyEnterActsAndOnlyUpAndDownMove) {
    struct Case {
        uint8_t focus;
        const char* key;
        uint8_t focus_after;
        Action action;
        bool save, cancel, help;
    } cases[] = {
        {1, "Up", 14, Action::none, false, false, false},
        {14, "Down", 1, Action::none, false, false, false},
        {9, "Down", 10, Action::none, false, false, false},
        {5, "Tab", 5, Action::none, false, false, false},
        {5, "Left", 5, Action::none, false, false, false},
        {5, "Right", 5, Action::none, false, false, false},
        {1, "Enter", 1, Action::edit_field, false, false, false},
        {9, "Enter", 9, Action::edit_field, false, false, false},
        {5, "Space", 5, Action::none, false, false, false},
        {10, "Space", 10, Action::none, false, false, false},
        {10, "Enter", 10, Action::none, true, false, false},
        {11, "Enter", 11, Action::none, false, true, false},
        {12, "Enter", 12, Action::none, false, false, true},
        {13, "Enter", 13, Action::none, false, false, false},
        {14, "Enter", 14, Action::none, false, false, false},
        {7, "Esc", 7, Action::none, false, true, false},
        {7, "F1", 7, Action::none, false, false, true},
        {13, "F1", 13, Action::none, false, false, true},
    };
    for (const Case& c : cases) {
        const pc::BiosKey key = pc::testing::key(c.key);
        // A new state for each row, so a flag found set can only come from this one key.
        DirectoriesState s;
        s.focus = c.focus;
        Action a = directories_key(s, key.ch, key.ch == 0 ? key.scan : 0);
        const std::string what = std::to_string(c.focus) + " " + c.key;
        EXPECT_EQ(s.focus, c.focus_after) << what;
        EXPECT_EQ(a, c.action) << what;
        EXPECT_EQ(s.save, c.save) << what;
        EXPECT_EQ(s.cancel, c.cancel) << what;
        EXPECT_EQ(s.help, c.help) << what;
    }
}

// Whole runs: the keys are typed before the dialog opens.
class DirectoriesRun : public DesktopRun {
  protected:
    // A key still in the buffer would mean that the dialog closed too early, so the last key typed
    // before this call has to be the one that closes it.
    static void run_dialog() {
        expect_restoring(directories_dialog);
        EXPECT_TRUE(pc::testing::keyboard_empty());
    }
};

TEST_F(DirectoriesRun, EditsStayWhicheverWayTheDialogCloses) {
    // FRESHMAN.DAT cut to FRESH.DAT in the Freshman field (Down x4), then each way out.
    const char* edit =
        "Down Down Down Down Enter End Backspace Backspace Backspace Backspace "
        "Backspace Backspace Backspace . D A T Enter ";
    // The focus is still on stop 5 after the editing: six Downs reach stop 11, which cancels, and
    // five reach stop 10, which saves.
    for (const char* close :
         {"Esc", "Down Down Down Down Down Down Enter", "Down Down Down Down Down Enter"}) {
        // Edits outlive the dialog, so without this the second round would cut FRESH.DAT itself:
        // seven Backspaces leave FR, and the result is FR.DAT.
        set_default_settings();
        type(std::string(edit) + close);
        run_dialog();
        EXPECT_EQ(settings.class_file[0], "FRESH.DAT") << close;
        EXPECT_EQ(settings.class_file[1], "SOPHMR.DAT") << close;
    }
}

TEST_F(DirectoriesRun, FieldsMapToTheirSettingsAndWidths) {
    struct Case {
        int downs;  // from the first field
        // A pointer to member cannot name one element of class_file, so the class file rows leave
        // this null and give a number, used less one as the index.
        std::string Settings::*setting;
        int file;  // class file 1..4 when setting is null
        std::string after;
    } cases[] = {
        // A directory takes 39 characters, a file name 11 (an existing 12 can only shrink).
        {0, &Settings::program_dir, 0, "C:\\TALVERIN" + std::string(28, 'x')},
        {1, &Settings::class_dir, 0, "C:\\TALVERIN\\CLASSDAT" + std::string(19, 'x')},
        {2, &Settings::backup_dir, 0, "C:\\TALVERIN\\BACKUP" + std::string(21, 'x')},
        {3, &Settings::help_dir, 0, "C:\\TALVERIN\\HELP" + std::string(23, 'x')},
        {4, nullptr, 1, "FRESHMAN.DAT"},
        {5, nullptr, 2, "SOPHMR.DATx"},
        {6, nullptr, 3, "JUNIOR.DATx"},
        {7, nullptr, 4, "SENIOR.DATx"},
        {8, &Settings::index_file, 0, "SCHOOL.INDx"},
    };
    for (const Case& c : cases) {
        set_default_settings();
        std::string keys;
        for (int i = 0; i < c.downs; ++i) keys += "Down ";
        keys += "Enter End";
        // The most room left in a field is 28 characters, for the 11 of C:\TALVERIN in a limit of
        // 39, so 45 letters run into every limit.
        for (int i = 0; i < 45; ++i) keys += " x";
        keys += " Enter Esc";
        type(keys);
        run_dialog();
        const std::string& value =
            c.setting != nullptr ? settings.*c.setting : settings.class_file[c.file - 1];
        EXPECT_EQ(value, c.after) << c.downs;
    }
}

// The first Escape ends the editing and keeps the x, which stands in front because insertion
// starts at the first position; the second closes the dialog. Nothing is reset here, so the
// expected value needs the default directory to be in force already.
TEST_F(DirectoriesRun, EscapeInAnEditorEndsOnlyTheEditing) {
    type("Enter x Esc Esc");
    run_dialog();
    EXPECT_EQ(settings.program_dir, "xC:\\TALVERIN");
}

TEST_F(DirectoriesRun, LoadDefaultsSearchAndHelpKeepTheDialogOpen) {
    // Up from the first field is [Search], then [Load Defualts], then [Help]; F1 anywhere.
    type("Up Enter Up Enter Up Enter Esc F1 Esc Space Esc");
    // The empty buffer checked in here shows that none of the earlier keys closed the dialog, not
    // even Enter on [Search] or [Load Defualts].
    run_dialog();
    EXPECT_EQ(settings.program_dir, "C:\\TALVERIN");
    EXPECT_EQ(settings.class_file[0], "FRESHMAN.DAT");
}

}  // namespace
}  // namespace roster
