// What building a class file from a sheet would do, decided alike by the command line and the
// web page: the sheet's students, or why none may be written, and how they differ from the
// students the class file holds.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "roster/student.h"
#include "sheet.h"

namespace classfile {

// The sheet's students, or the lines that say why nothing may be written.
struct SheetCheck {
    Sheet sheet;
    std::vector<std::string> errors;  // "SHEET:LINE: why", the first 20 of them
    std::string refusal;              // the last line, empty when the sheet may be built
};

// Reads the sheet `bytes` (named `sheet_name` in the messages) for the class file
// `class_path`; a sheet of no students is refused unless `allow_empty`.
SheetCheck check_sheet(std::string_view bytes, const std::string& sheet_name,
                       const std::string& class_path, SheetOptions options, bool allow_empty);

// The sheet's students against those of the class file.
struct BuildPlan {
    std::vector<std::string> changes;  // "added|removed|changed ID NAME...", when it had some
    std::vector<std::string> notes;    // what is dropped on the way
    std::string refusal;               // why nothing may be written; empty when it may
    std::string summary;               // "N students (a added, c changed, r removed)"
};

// Compares; removing a student is refused unless `allow_removals`. `tail_bytes` are those after
// the class file's last whole record.
BuildPlan plan_build(const SheetCheck& check, const std::vector<roster::StudentRec>& old,
                     uint64_t tail_bytes, const std::string& sheet_name,
                     const std::string& class_path, bool allow_removals);

// The students of a class file's bytes, and how many bytes follow the last whole record.
std::vector<roster::StudentRec> students_of(std::string_view bytes, uint64_t& tail_bytes);

// The bytes of a class file of `students`.
std::string class_bytes(const std::vector<roster::StudentRec>& students);

}  // namespace classfile
