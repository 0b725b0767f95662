// The Add Student dialog: asks for a student's names, ID number and class year, checks that
// they are complete and appends the student, with no service hours, to the class file of the
// chosen year.
#pragma once
#include <cstdint>
#include <string_view>

#include "roster/student.h"

namespace roster {

// Controls: 1 last name, 2 first name, 3 ID number, 4..7 Freshman..Senior, 8 [Add],
// 9 [Cancel], 10 [Help].
inline constexpr uint8_t kAddStudentControls = 10;

// What the error box says when [Add] finds a field missing.
inline constexpr std::string_view kIncompleteStudent =
    "The information for this student is not completely filled out. ";
// What the error box says when the class file could not take the student.
inline constexpr std::string_view kStudentNotSaved =
    "The student was not saved: the class file could not be written.";
// What the error box says when the class file holds a part of a record (it is left alone).
inline constexpr std::string_view kClassFileDamaged =
    "The student was not saved: the class file is damaged.";

// The focus after a key: Up or Left go back, Down, Right or Tab forward, wrapping 1..10.
uint8_t add_student_move(uint8_t focus, uint8_t ch, uint8_t scan);

// The dialog's focus, the class its bullet is on and the flags that end it or ask for help.
struct AddStudentState {
    uint8_t focus = 1;
    uint8_t klass = 1;     // 1 Freshman .. 4 Senior
    bool advance = false;  // a name field ended with Enter: the next field opens on the next key
    bool add = false;
    bool cancel = false;
    bool help = false;
    bool escape = false;
};

// What a key asks of the dialog beyond moving the focus and setting its flags.
enum class AddStudentAction : uint8_t { none, edit_field, pick_class, press_button };

// Applies one key event (ch, scan are both 0 when none came): the focus moves as
// `add_student_move` says; Enter or Space, or a pending advance, act on the focused control
// (editing a field and picking a class are left to the caller), F1 asks for help, Escape ends.
AddStudentAction add_student_key(AddStudentState& state, uint8_t ch, uint8_t scan);

// The value of the ID as typed (digits only, at most 8); 0 when it is empty.
int32_t id_value(std::string_view digits);

// True when the last name, the first name and the ID (non-zero) are all given.
bool student_complete(const StudentRec& rec);

// Highlights the focused control, puts the bullet on class `klass` (1..4) and the focused
// control's hint on the status line.
void draw_add_student_controls(uint8_t focus, uint8_t klass);

// The whole dialog, filling `rec`; after [Add] with complete data the student is appended to
// the class file of the chosen year, and a failed append is reported in the error box.
void add_student_dialog(StudentRec& rec);

}  // namespace roster
