// The Auto-save dialog: which keys act, and what is stored when.
#include "roster/autosave_dialog.h"

#include <gtest/gtest.h>

#include "machine_helpers.h"
#include "pc/heap.h"
#include "roster/screen.h"
#include "roster/settings.h"

namespace roster {
namespace {

using namespace roster::testing;

TEST(AutosaveTicks, OnePerPeriod) {
    const int32_t expected[] = {0, 5460, 10920, 21840, 32760, 65520, 0};
    for (int32_t choice = 0; choice <= 6; ++choice) {
        EXPECT_EQ(autosave_ticks_of(choice), expected[choice]) << choice;
    }
}

TEST(AutosaveKeys, OnlyUpAndDownMoveAndEnterOrSpaceAct) {
    struct Case {
        uint8_t focus;
        const char* key;
        uint8_t focus_after;
        bool enabled;    // starting from true
        int32_t choice;  // starting from 5
        bool save, cancel, help;
    } cases[] = {
        {1, "Up", 9, true, 5, false, false, false},
        {9, "Down", 1, true, 5, false, false, false},
        {4, "Down", 5, true, 5, false, false, false},
        {4, "Tab", 4, true, 5, false, false, false},
        {4, "Left", 4, true, 5, false, false, false},
        {4, "Right", 4, true, 5, false, false, false},
        {1, "Space", 1, false, 5, false, false, false},
        {1, "Enter", 1, false, 5, false, false, false},
        {2, "Space", 2, true, 1, false, false, false},
        {3, "Enter", 3, true, 2, false, false, false},
        {6, "Space", 6, true, 5, false, false, false},
        {7, "Enter", 7, true, 5, true, false, false},
        {8, "Space", 8, true, 5, false, true, false},
        {9, "Enter", 9, true, 5, false, false, true},
        {3, "Esc", 3, true, 5, false, true, false},
        {3, "F1", 3, true, 5, false, false, true},
        {3, "a", 3, true, 5, false, false, false},
    };
    for (const Case& c : cases) {
        const pc::BiosKey key = pc::testing::key(c.key);
        AutosaveState s;
        s.focus = c.focus;
        autosave_key(s, key.ch, key.ch == 0 ? key.scan : 0);
        const std::string what = std::to_string(c.focus) + " " + c.key;
        EXPECT_EQ(s.focus, c.focus_after) << what;
        EXPECT_EQ(s.enabled, c.enabled) << what;
        EXPECT_EQ(s.choice, c.choice) << what;
        EXPECT_EQ(s.save, c.save) << what;
        EXPECT_EQ(s.cancel, c.cancel) << what;
        EXPECT_EQ(s.help, c.help) << what;
    }
}

// Whole runs: the keys are typed before the dialog opens.
class AutosaveRun : public DesktopRun {
  protected:
    // Runs the dialog and checks that it leaves the screen and heap as it found them and used
    // every key.
    static void run_dialog() {
        expect_restoring(autosave_dialog);
        EXPECT_TRUE(pc::testing::keyboard_empty());
    }
};

TEST_F(AutosaveRun, StoresOnlyThroughSaveChanges) {
    struct Case {
        const char* keys;
        bool on;
        int32_t choice, ticks;
    } cases[] = {
        // 10 minutes, then Down x5 to [Save Changes].
        {"Down Down Space Down Down Down Down Enter", true, 2, 10920},
        // 10 minutes, then [Cancel] and Escape.
        {"Down Down Space Down Down Down Down Down Enter", true, 5, 1800},
        {"Down Down Space Esc", true, 5, 1800},
        // The box twice is as before; once turns auto-save off.
        {"Space Space Up Up Up Enter", true, 5, 65520},
        {"Space Up Up Up Enter", false, 5, 65520},
        // Help (F1 and [Help]) leaves everything as it was; its Escape closes only the help.
        {"F1 Esc Up Enter Esc Esc", true, 5, 1800},
    };
    for (const Case& c : cases) {
        set_default_settings();
        type(c.keys);
        run_dialog();
        EXPECT_EQ(settings.autosave_on, c.on) << c.keys;
        EXPECT_EQ(settings.autosave_choice, c.choice) << c.keys;
        EXPECT_EQ(settings.autosave_ticks, c.ticks) << c.keys;
    }
}

}  // namespace
}  // namespace roster
