/*
 * Collects one student in a dialog and appends the record to the file of the chosen class. Each
 * pass of run_dialog polls a key and hands it to add_student_key, which updates the state and
 * names an action; run_dialog then does the drawing, editing and checking. The state flags carry
 * requests between the two. The append comes after the dialog has closed, from a fresh record
 * built out of the typed fields.
 */
#include "roster/add_student.h"

#include <array>
#include <string>

#include "roster/class_file.h"
#include "roster/help_viewer.h"
#include "roster/screen.h"
#include "roster/settings.h"

namespace roster {

namespace {

constexpr uint8_t kFocusLastName = 1;
constexpr uint8_t kFocusFirstName = 2;
constexpr uint8_t kFocusId = 3;
constexpr uint8_t kFocusFreshman = 4;
constexpr uint8_t kFocusSenior = 7;
constexpr uint8_t kFocusAdd = 8;
constexpr uint8_t kFocusCancel = 9;
constexpr uint8_t kFocusHelp = 10;

constexpr uint8_t kFieldColumn = 38;
constexpr uint8_t kNameWidth = 16;
constexpr uint8_t kIdWidth = 9;

// Indexed by focus - 1, so the order must follow the focus numbers. The space after \xB3 is
// needed: a hex escape takes every hex digit that follows, and the A of "Add" would be one.
constexpr std::array<std::string_view, kAddStudentControls> kHints = {
    " F1 Help \xB3 Type last name of student, 15 letters maximum",
    " F1 Help \xB3 Type first name of student, 15 letters maximum",
    " F1 Help \xB3 Type student ID number, 8 digits maximum",
    " F1 Help \xB3 Press space bar to make student a freshman",
    " F1 Help \xB3 Press space bar to make student a sophomore",
    " F1 Help \xB3 Press space bar to make student a junior",
    " F1 Help \xB3 Press space bar to make student a senior",
    " F1 Help \xB3 Add student to school",
    " F1 Help \xB3 Leave without adding a student",
    " F1 Help \xB3 Help on adding students",
};

// Moving a label means moving its field or button too: the bracket after "Last Name" lands on 25 +
// 12 = 37, so the field starts at kFieldColumn, 38.
void draw_dialog() {
    draw_window("Add Student", 15, 6, 65, 20, kWhite, kBlack);
    write_at("Last Name   [                ]", 25, 8, kLightGrey, kBlack);
    write_at("First Name  [                ]", 25, 9, kLightGrey, kBlack);
    write_at("Id Number   [         ]", 25, 11, kLightGrey, kBlack);
    write_at("Class  ( ) Freshman", 30, 13, kLightGrey, kBlack);
    write_at("       ( ) Sophmore", 30, 14, kLightGrey,
             kBlack);  // the program's own spelling, kept
    write_at("       ( ) Junior", 30, 15, kLightGrey, kBlack);
    write_at("       ( ) Senior", 30, 16, kLightGrey, kBlack);
    write_at("[Add]        [Cancel]        [Help]", 22, 18, kLightGrey, kBlack);
}

// Edits one name field of `rec` in place; true when the editor ended with Enter.
bool edit_name(Name15& name, uint8_t row) {
    std::string text = name_text(name);
    uint8_t result = kEditEscape;
    set_cursor(true);
    edit_text_nav(text, kFieldColumn, row, kNameWidth, result);
    set_cursor(false);
    // The text is stored back however the editor ended; the result only decides whether the focus
    // moves on.
    set_name(name, text);
    return result == kEditEnter;
}

}  // namespace

uint8_t add_student_move(uint8_t focus, uint8_t ch, uint8_t scan) {
    int moved = focus;
    if (scan == kScanUp || scan == kScanLeft) --moved;
    if (scan == kScanDown || scan == kScanRight) ++moved;
    if (ch == kKeyTab) ++moved;
    return wrap_focus(moved, kAddStudentControls);
}

AddStudentAction add_student_key(AddStudentState& state, uint8_t ch, uint8_t scan) {
    state.focus = add_student_move(state.focus, ch, scan);
    state.escape = ch == kKeyEscape;
    if (ch == 0 && scan == kScanF1) state.help = true;
    // A pending advance passes this test even with an empty event, which is how the next editor
    // opens without another Enter. It is cleared at once so that it serves a single call.
    if (ch != kKeyEnter && ch != kKeySpace && !state.advance) return AddStudentAction::none;
    state.advance = false;
    if (state.focus <= kFocusId) return AddStudentAction::edit_field;
    if (state.focus <= kFocusSenior) return AddStudentAction::pick_class;
    if (state.focus == kFocusAdd) {
        state.add = true;
    } else if (state.focus == kFocusCancel) {
        state.cancel = true;
    } else {
        state.help = true;
    }
    return AddStudentAction::press_button;
}

int32_t id_value(std::string_view digits) {
    int32_t value = 0;
    // Eight digits reach at most 99,999,999, well inside int32_t; "042" gives 0, 4, 42. An ID of
    // zeros alone gives 0, which student_complete counts as missing.
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

bool student_complete(const StudentRec& rec) {
    return rec.last_name.length > 0 && rec.first_name.length > 0 && rec.id != 0;
}

void draw_add_student_controls(uint8_t focus, uint8_t klass) {
    button(focus == kFocusLastName, 25, 8, 11);
    button(focus == kFocusFirstName, 25, 9, 12);
    button(focus == kFocusId, 25, 11, 11);
    // Focus 4..7 becomes button 1..4 of the group. Other controls give a value outside that range:
    // 1 - 3 wraps to 254 in uint8_t, 3 gives 0 and 8 gives 5.
    radio_group(static_cast<uint8_t>(focus - 3), klass, 37, 13, 4, 14, 2);
    button(focus == kFocusAdd, 22, 18, 7);
    button(focus == kFocusCancel, 35, 18, 10);
    button(focus == kFocusHelp, 51, 18, 8);
    status_line(kHints[focus - 1]);
}

namespace {

// The dialog over the saved screen until [Add] with complete data, [Cancel] or Escape, filling
// `rec`; the screen is back as it was when it returns.
AddStudentState run_dialog(StudentRec& rec) {
    const SavedScreen saved;
    std::string id_entry;
    draw_dialog();
    write_at(name_text(rec.last_name), kFieldColumn, 8, kWhite, kBlack);
    write_at(name_text(rec.first_name), kFieldColumn, 9, kWhite, kBlack);
    write_at(id_entry, kFieldColumn, 11, kWhite, kBlack);

    AddStudentState state;
    // No control has number 0, so the first pass draws them all.
    uint8_t prev = 0;
    while (!state.escape && !state.add && !state.cancel) {
        uint8_t ch = 0, scan = 0;
        poll_key(ch, scan);
        const AddStudentAction action = add_student_key(state, ch, scan);
        if (state.focus != prev) {
            draw_add_student_controls(state.focus, state.klass);
            prev = state.focus;
        }
        if (action == AddStudentAction::edit_field) {
            if (state.focus == kFocusLastName) {
                state.advance = edit_name(rec.last_name, 8);
            } else if (state.focus == kFocusFirstName) {
                state.advance = edit_name(rec.first_name, 9);
            } else {
                uint8_t result = kEditEscape;
                set_cursor(true);
                edit_digits(id_entry, kFieldColumn, 11, kIdWidth, result);
                rec.id = id_value(id_entry);
                // The focus moves to Freshman but advance stays false: a pending advance would act
                // on a class button and change the class unasked.
                if (result == kEditEnter) ++state.focus;
                set_cursor(false);
            }
        } else if (action == AddStudentAction::pick_class) {
            state.klass = static_cast<uint8_t>(state.focus - kFocusFreshman + 1);
            rec.class_year = state.klass;
        }
        // Picking a class moves the bullet but not the focus, so the redraw has to be forced:
        // Space on Senior sets klass to 7 - 4 + 1 = 4 while the focus stays 7.
        if (action != AddStudentAction::none) prev = 0;
        // Enter in a name field moves on and opens the next field's editor on the next pass.
        if (state.advance) ++state.focus;
        if (state.help) {
            state.help = false;
            show_help(kHelpAddStudent);
        }
        // Clearing add keeps the loop going, so run_dialog returns with add set only when the
        // record is complete.
        if (state.add && !student_complete(rec)) {
            show_error(kIncompleteStudent);
            state.add = false;
        }
    }
    return state;
}

}  // namespace

void add_student_dialog(StudentRec& rec) {
    clear_student(rec);
    const AddStudentState state = run_dialog(rec);
    if (!state.add) return;
    StudentRec record;
    record.id = rec.id;
    record.last_name = rec.last_name;
    record.first_name = rec.first_name;
    // Taken from the state because rec.class_year is written only when a class is picked; klass
    // starts at 1, so an untouched choice means Freshman.
    record.class_year = state.klass;
    switch (append_student(settings.class_file[state.klass - 1], record)) {
        case AppendResult::saved:
            break;
        case AppendResult::not_written:
            show_error(kStudentNotSaved);
            break;
        case AppendResult::damaged:
            show_error(kClassFileDamaged);
            break;
    }
}

}  // namespace roster
