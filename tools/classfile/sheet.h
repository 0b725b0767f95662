// A spreadsheet's students: the columns found by their header's names (or in the order a list
// writes them), each line checked as Add Student checks a student, and the sheet as a whole
// for duplicate IDs and for students of another class.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "roster/student.h"
#include "text.h"

namespace classfile {

struct SheetOptions {
    Encoding encoding = Encoding::utf8;
    bool transliterate = false;  // names take the PC's nearest letters
    uint8_t class_year = 0;      // the class every student must be in; 0 for any
    std::string class_name;      // that class's file, for the messages
};

struct Sheet {
    std::vector<roster::StudentRec> students;
    std::vector<std::string> errors;  // "LINE: what is wrong" (0 for the file as a whole)
    int trimmed_names = 0;            // names that had blanks at either end, dropped
};

// Reads the sheet `bytes`; the students are valid only when `errors` is empty.
Sheet read_sheet(std::string_view bytes, const SheetOptions& options);

// The class year (1..4) a class file of roster's four names holds, or 0 for another name.
uint8_t class_of_file(std::string_view path);

// "Freshman", "Sophomore", "Junior", "Senior".
std::string_view class_title(uint8_t year);

}  // namespace classfile
