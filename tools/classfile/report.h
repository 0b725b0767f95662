// The school's report: every class of a folder, by class then last name, with each class's
// count and total, the students below a threshold marked.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "result.h"
#include "roster/student.h"

namespace classfile {

struct ReportClass {
    uint8_t year = 0;                          // 1..4
    std::vector<roster::StudentRec> students;  // by last name, first name, ID
    double total_hours = 0;
    size_t below = 0;  // students under the threshold
};

struct Report {
    std::vector<ReportClass> classes;  // those whose file is there, in class order
    std::optional<double> threshold;   // --below
    bool is_below(const roster::StudentRec& rec) const;
};

// Adds the class `year` (1..4) of `students` to the report, sorted and counted.
void add_class(Report& report, uint8_t year, std::vector<roster::StudentRec> students);

// The report of the class files in `folder`, each read under a shared lock.
Result<Report> gather_report(const std::string& folder, std::optional<double> threshold);

// The report as CSV (a table of students, then one of the classes), with a byte-order mark
// for spreadsheet programs that want one.
std::string report_csv(const Report& report, bool bom);

// The report as an HTML page that prints on A4 and Letter alike.
std::string report_html(const Report& report);

// The report as an XLSX workbook at `path`: a summary sheet, then a sheet per class.
Status write_report_xlsx(const Report& report, const std::string& path);

}  // namespace classfile
