// The spreadsheet side of class files: one student a CSV line, "id,last_name,first_name,hours,
// class_year", names in UTF-8.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roster/student.h"

namespace classfile {

inline constexpr std::string_view kHeader = "id,last_name,first_name,hours,class_year";

// The fields of one CSV line (quotes as in RFC 4180); nullopt with the reason when a quote is
// left open or stray text follows a closing quote.
std::optional<std::vector<std::string>> split_csv_line(std::string_view line, std::string& error);

// A field written so that `split_csv_line` gives it back: quoted when it holds a comma, a quote
// or space at either end.
std::string csv_field(std::string_view text);

// The CSV line of a record (names from code page 437 to UTF-8).
std::string student_line(const roster::StudentRec& rec);

// The record of a CSV line's fields; nullopt with the reason when a field is bad.
std::optional<roster::StudentRec> parse_student(const std::vector<std::string>& fields,
                                                std::string& error);

}  // namespace classfile
