// CSV as spreadsheets write it: fields split by a comma, a semicolon or a tab, quoted as in
// RFC 4180, and the line a class file's student makes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "roster/student.h"

namespace classfile {

// The columns a list writes, in the order a sheet without a header row has them.
inline constexpr std::string_view kHeader = "id,last_name,first_name,hours,class_year";

// The separator of a sheet: whichever of tab, semicolon and comma its first line holds most
// of outside quotes, a comma when it holds none.
char find_separator(std::string_view first_line);

// The fields of one line; fails when a quote is left open or text follows a closing quote.
Result<std::vector<std::string>> split_csv_line(std::string_view line, char separator);

// A field written so that `split_csv_line` gives it back: quoted when it holds a comma, a
// quote or a blank at either end.
std::string csv_field(std::string_view text);

// The hours as the shortest decimal with at least two places that makes the same 48-bit real
// again ("12.50", "12.345", "0.3333333333335").
std::string exact_hours_text(const roster::Real48& hours);

// A student's ID and names for a message: "26002527 Pruitt, Owen".
std::string who(const roster::StudentRec& rec);

// What list says of a class file `path` whose last `tail_bytes` make no whole record.
std::string unlisted_tail(const std::string& path, uint64_t tail_bytes);

// The CSV line of a record (names from code page 437 to UTF-8).
std::string student_line(const roster::StudentRec& rec);

}  // namespace classfile
