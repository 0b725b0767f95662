/*
 * Lets the user switch auto-save on or off and choose its period. autosave_dialog copies the
 * settings into an AutosaveState, and each pass feeds one key to autosave_key and redraws the
 * controls from that state. Only a save writes the copy back, so leaving by [Cancel] or Escape
 * keeps the old settings. The period is stored twice, as the choice and as the tick count that
 * autosave_ticks_of derives from it, and both are written together.
 */
#include "roster/autosave_dialog.h"

#include <array>
#include <string_view>

#include "roster/help_viewer.h"
#include "roster/screen.h"
#include "roster/settings.h"

namespace roster {

namespace {

constexpr uint8_t kControls = 9;
constexpr uint8_t kFocusCheckBox = 1;
constexpr uint8_t kFocusFirstPeriod = 2;
constexpr uint8_t kFocusLastPeriod = 6;
constexpr uint8_t kFocusSave = 7;
constexpr uint8_t kFocusCancel = 8;
constexpr uint8_t kFocusHelp = 9;

// Timer ticks at about 18.2 a second: 5 minutes is 300 * 18.2 = 5460. The order must match
// kPeriodTexts, since one choice number stands for both. 65520 would not fit a signed 16-bit
// value.
constexpr std::array<int32_t, 5> kPeriodTicks = {5460, 10920, 21840, 32760, 65520};

constexpr std::array<std::string_view, 5> kPeriodTexts = {
    "Time: ( )  5 minutes", "      ( ) 10 minutes", "      ( ) 20 minutes", "      ( ) 30 minutes",
    "      ( ) 1 hour"};

constexpr std::array<std::string_view, kControls> kHints = {
    " F1 Help \xB3 Turn auto-save on/off",
    " F1 Help \xB3 Change time to 5 minutes",
    " F1 Help \xB3 Change time to 10 minutes",
    " F1 Help \xB3 Change time to 20 minutes",
    " F1 Help \xB3 Change time to 30 minutes",
    " F1 Help \xB3 Change time to 1 hour",
    " F1 Help \xB3 Save changes",
    " F1 Help \xB3 Leave without making changes",
    " F1 Help \xB3 Help on auto save",
};

}  // namespace

int32_t autosave_ticks_of(int32_t choice) {
    // A choice outside 1..5 gives 0 ticks instead of reading past the table; choice 3 reads index
    // 2, 21840.
    if (choice < 1 || choice > static_cast<int32_t>(kPeriodTicks.size())) return 0;
    return kPeriodTicks[static_cast<size_t>(choice - 1)];
}

void autosave_key(AutosaveState& state, uint8_t ch, uint8_t scan) {
    int focus = state.focus;
    if (scan == kScanDown) ++focus;
    if (scan == kScanUp) --focus;
    state.focus = wrap_focus(focus, kControls);
    if (ch == kKeyEnter || ch == kKeySpace) {
        if (state.focus == kFocusCheckBox) {
            state.enabled = !state.enabled;
        } else if (state.focus >= kFocusFirstPeriod && state.focus <= kFocusLastPeriod) {
            // Focus 4 gives 4 - 2 + 1 = 3, the 20 minute period.
            state.choice = state.focus - kFocusFirstPeriod + 1;
        } else if (state.focus == kFocusSave) {
            state.save = true;
        } else if (state.focus == kFocusCancel) {
            state.cancel = true;
        } else {
            state.help = true;
        }
    }
    if (ch == kKeyEscape) state.cancel = true;
    // The hints promise help on F1, so F1 opens it as [Help] does.
    if (ch == 0 && scan == kScanF1) state.help = true;
}

void draw_autosave_controls(const AutosaveState& state) {
    const uint8_t f = state.focus;
    check_box(f == kFocusCheckBox, state.enabled, 32, 8, 15, 2);
    // Focus 2..6 becomes button 1..5; the check box gives 0 and the buttons below give 6..8, none
    // of which is a period.
    radio_group(static_cast<uint8_t>(f - 1), static_cast<uint8_t>(state.choice), 38, 10, 5, 16, 2);
    button(f == kFocusSave, 32, 16, 16);
    button(f == kFocusCancel, 32, 17, 10);
    button(f == kFocusHelp, 32, 18, 8);
    status_line(kHints[f - 1]);
}

void autosave_dialog() {
    AutosaveState state;
    state.enabled = settings.autosave_on;
    state.choice = settings.autosave_choice;

    const SavedScreen saved;
    draw_window("Auto-save", 26, 6, 57, 20, kWhite, kBlack);
    write_at("[ ] Auto-Save", 32, 8, kWhite, kBlack);
    for (size_t i = 0; i < kPeriodTexts.size(); ++i) {
        write_at(kPeriodTexts[i], 32, static_cast<uint8_t>(10 + i), kWhite, kBlack);
    }
    write_at("[Save Changes]", 32, 16, kWhite, kBlack);
    write_at("[Cancel]", 32, 17, kWhite, kBlack);
    write_at("[Help]", 32, 18, kWhite, kBlack);

    while (!state.save && !state.cancel) {
        uint8_t ch = 0, scan = 0;
        poll_key(ch, scan);
        autosave_key(state, ch, scan);
        // Drawn on every pass because Enter or Space can change the check box or the bullet while
        // the focus stays where it is.
        draw_autosave_controls(state);
        if (state.help) {
            show_help(kHelpAutosave);
            state.help = false;
        }
    }

    if (state.save) {
        settings.autosave_choice = state.choice;
        settings.autosave_ticks = autosave_ticks_of(state.choice);
        settings.autosave_on = state.enabled;
        status_line("Auto-save defults changed.");  // the program's own spelling, kept
    } else {
        status_line("Auto-save not changed.");
    }
}

}  // namespace roster
