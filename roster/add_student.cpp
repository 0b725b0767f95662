/*
 * Runs the dialog that collects a new student's names, ID and class, then appends the student to
 * the file of the chosen class. One loop polls the keyboard, moves a focus number between the
 * controls, redraws when that number changes and acts on Enter or Space. The fields are edited
 * directly in the caller's record, so what was typed stays there even after a cancel. Add ends the
 * loop only once both names and an ID are present.
 */
#include "roster/add_student.h"

#include <array>
#include <string>

#include "roster/help_viewer.h"
#include "roster/screen.h"
#include "roster/settings.h"

namespace roster {

namespace {

// The focus numbers are consecutive and start at 1. Their order is the order in which the arrows
// and Tab visit the controls, and kHints is indexed by them less one, so a new control must be
// placed in both.
constexpr uint8_t kFocusLastName = 1;
constexpr uint8_t kFocusFirstName = 2;
constexpr uint8_t kFocusId = 3;
constexpr uint8_t kFocusFreshman = 4;
constexpr uint8_t kFocusSenior = 7;
constexpr uint8_t kFocusAdd = 8;
constexpr uint8_t kFocusCancel = 9;
constexpr uint8_t kFocusHelp = 10;

// The labels start at column 25 and their opening bracket is at 37, so 38 is the first cell inside
// it.
constexpr uint8_t kFieldColumn = 38;
constexpr uint8_t kNameWidth = 16;
constexpr uint8_t kIdWidth = 9;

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

// The positions here must agree with those in draw_add_student_controls: "( )" begins seven
// characters after column 30, at the 37 given to radio_group.
void draw_dialog() {
    draw_window("Add Student", 15, 6, 65, 20, 15, 0);
    write_at("Last Name   [                ]", 25, 8, 7, 0);
    write_at("First Name  [                ]", 25, 9, 7, 0);
    write_at("Id Number   [         ]", 25, 11, 7, 0);
    write_at("Class  ( ) Freshman", 30, 13, 7, 0);
    write_at("       ( ) Sophmore", 30, 14, 7, 0);  // the program's own spelling, kept
    write_at("       ( ) Junior", 30, 15, 7, 0);
    write_at("       ( ) Senior", 30, 16, 7, 0);
    write_at("[Add]        [Cancel]        [Help]", 22, 18, 7, 0);
}

// Edits one name field of `rec` in place; true when the editor ended with Enter.
bool edit_name(Name15& name, uint8_t row) {
    std::string text = name_text(name);
    uint8_t result = kEditEscape;
    set_cursor(true);
    edit_text_nav(text, kFieldColumn, row, kNameWidth, result);
    set_cursor(false);
    // The text is stored however the editor ended; the result only decides whether the dialog
    // moves on.
    set_name(name, text);
    return result == kEditEnter;
}

}  // namespace

// Moves the focus around a ring: Up from control 1 reaches 0 and becomes the last control, and Tab
// on the last one returns to 1. Other keys leave it unchanged.
uint8_t add_student_move(uint8_t focus, uint8_t ch, uint8_t scan) {
    if (scan == kScanUp || scan == kScanLeft) --focus;
    if (scan == kScanDown || scan == kScanRight) ++focus;
    if (ch == kKeyTab) ++focus;
    if (focus == 0) focus = kAddStudentControls;
    if (focus > kAddStudentControls) focus = 1;
    return focus;
}

// Expects digits only, and up to nine of them fit in the result. Empty text gives 0, which
// student_complete takes as no ID, and leading zeros are lost: "0042" gives 42.
int32_t id_value(std::string_view digits) {
    int32_t value = 0;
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
    // Focus 4..7 becomes button 1..4. Other controls fall outside that range, since focus 1 wraps
    // to 254 in a uint8_t, so no class button has the focus.
    radio_group(static_cast<uint8_t>(focus - 3), klass, 37, 13, 4, 14, 2);
    button(focus == kFocusAdd, 22, 18, 7);
    button(focus == kFocusCancel, 35, 18, 10);
    button(focus == kFocusHelp, 51, 18, 8);
    status_line(kHints[focus - 1]);
}

void add_student_dialog(StudentRec& rec) {
    clear_student(rec);
    std::string id_entry;
    ScreenBuffer saved = nullptr;
    save_screen(saved);
    draw_dialog();
    write_at(name_text(rec.last_name), kFieldColumn, 8, 15, 0);
    write_at(name_text(rec.first_name), kFieldColumn, 9, 15, 0);
    write_at(id_entry, kFieldColumn, 11, 15, 0);

    uint8_t focus = kFocusLastName;
    // No control has number 0, so this value forces a redraw on the next pass.
    uint8_t prev = 0;
    uint8_t klass = 1;
    bool add = false, cancel = false, help = false, advance = false;
    bool escape = false;
    while (!escape && !add && !cancel) {
        uint8_t ch = 0, scan = 0;
        poll_key(ch, scan);
        focus = add_student_move(focus, ch, scan);
        if (focus != prev) {
            draw_add_student_controls(focus, klass);
            prev = focus;
        }
        // With advance set, the newly focused field opens without a key press.
        if (ch == kKeyEnter || ch == kKeySpace || advance) {
            advance = false;
            if (focus == kFocusLastName) {
                advance = edit_name(rec.last_name, 8);
            } else if (focus == kFocusFirstName) {
                advance = edit_name(rec.first_name, 9);
            } else if (focus == kFocusId) {
                uint8_t result = kEditEscape;
                set_cursor(true);
                edit_digits(id_entry, kFieldColumn, 11, kIdWidth, result);
                rec.id = id_value(id_entry);
                // Enter moves on to Freshman but leaves advance false; otherwise the next pass
                // would press that button by itself.
                if (result == kEditEnter) ++focus;
                set_cursor(false);
            } else if (focus >= kFocusFreshman && focus <= kFocusSenior) {
                klass = static_cast<uint8_t>(focus - kFocusFreshman + 1);
                rec.class_year = klass;
            } else if (focus == kFocusAdd) {
                add = true;
            } else if (focus == kFocusCancel) {
                cancel = true;
            } else {
                help = true;
            }
            // The action may have changed a field or the class, so the controls are drawn again.
            prev = 0;
        }
        // Enter in a name field moves on and opens the next field's editor on the next pass.
        if (advance) ++focus;
        if (help || (ch == 0 && scan == kScanF1)) {
            help = false;
            show_help(kHelpAddStudent);
        }
        if (add && !student_complete(rec)) {
            show_error(kIncompleteStudent);
            // Clearing the flag keeps the dialog open with the entries intact, so the user can
            // complete them.
            add = false;
        }
        // Only an Escape polled by this loop closes the dialog; one that ends a field's editor
        // never reaches ch.
        escape = ch == kKeyEscape;
    }

    // Every way out of the loop passes here, so the saved screen is put back and released on a
    // cancel as well.
    restore_screen(saved);
    release_screen(saved);
    if (!add) return;
    StudentRec record;
    record.id = rec.id;
    record.last_name = rec.last_name;
    record.first_name = rec.first_name;
    // klass starts at 1, while rec.class_year is set only when a class button is pressed, so klass
    // also covers a student left on the preselected freshman.
    record.class_year = klass;
    switch (append_student(settings.class_file[klass - 1], record)) {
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
