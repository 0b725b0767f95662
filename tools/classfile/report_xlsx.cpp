// The report as an XLSX workbook, through libxlsxwriter.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>

#include "pc/host_file.h"
#include "pc/quote.h"
#include "report.h"
#include "sheet.h"
#include "store.h"
#include "text.h"

namespace classfile {

namespace {

// The workbook owns these formats and workbook_close frees them, so the pointers are good only
// until then.
struct Formats {
    lxw_format* header;
    lxw_format* hours;
    lxw_format* below;
};

// One sheet for one class: the titles in row 0, then a row for each student in the report's order.
// An empty class still gets its sheet and titles.
void write_class_sheet(lxw_workbook* book, const Report& report, const ReportClass& klass,
                       const Formats& f) {
    // The title is a string_view and the library takes a C string, so a std::string supplies the
    // terminator.
    lxw_worksheet* sheet =
        workbook_add_worksheet(book, std::string(class_title(klass.year)).c_str());
    const char* titles[] = {"ID", "Last name", "First name", "Hours", "Below"};
    for (lxw_col_t c = 0; c < 5; ++c) worksheet_write_string(sheet, 0, c, titles[c], f.header);
    // Freezes everything above row 1, so the titles stay in sight while the students scroll.
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_set_column(sheet, 0, 0, 11, nullptr);
    worksheet_set_column(sheet, 1, 2, 17, nullptr);
    worksheet_set_column(sheet, 3, 4, 9, nullptr);
    lxw_row_t row = 1;
    for (const roster::StudentRec& rec : klass.students) {
        const bool below = report.is_below(rec);
        // Written as a number, so the sheet sorts IDs by value.
        worksheet_write_number(sheet, row, 0, rec.id, nullptr);
        // The library expects UTF-8, so the CP437 name is converted first.
        worksheet_write_string(sheet, row, 1,
                               utf8_of_cp437(roster::name_text(rec.last_name)).c_str(), nullptr);
        worksheet_write_string(sheet, row, 2,
                               utf8_of_cp437(roster::name_text(rec.first_name)).c_str(), nullptr);
        // The cell keeps the full value and the format shows two decimals: 12.126 hours appear as
        // 12.13 but add up as 12.126.
        worksheet_write_number(sheet, row, 3, roster::real48_value(rec.hours),
                               below ? f.below : f.hours);
        if (below) worksheet_write_string(sheet, row, 4, "yes", f.below);
        ++row;
    }
}

// A row for each class, from the counts and totals add_class made. The total goes in as the plain
// double, without the rounding to Real48 that the text reports apply.
void write_summary(lxw_workbook* book, const Report& report, const Formats& f) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Summary");
    const char* titles[] = {"Class", "Students", "Total hours", "Below"};
    for (lxw_col_t c = 0; c < 4; ++c) worksheet_write_string(sheet, 0, c, titles[c], f.header);
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_set_column(sheet, 0, 3, 13, nullptr);
    lxw_row_t row = 1;
    for (const ReportClass& klass : report.classes) {
        worksheet_write_string(sheet, row, 0, std::string(class_title(klass.year)).c_str(),
                               nullptr);
        worksheet_write_number(sheet, row, 1, static_cast<double>(klass.students.size()), nullptr);
        worksheet_write_number(sheet, row, 2, klass.total_hours, f.hours);
        worksheet_write_number(sheet, row, 3, static_cast<double>(klass.below), nullptr);
        ++row;
    }
}

}  // namespace

Status write_report_xlsx(const Report& report, const std::string& path) {
    // Made by a new name beside the report and renamed over it, as every file the tool writes.
    std::string temporary = folder_of(path) + ".report.XXXXXX";
    // mkostemp writes the name it chose over the Xs, so from here on `temporary` is the real name.
    // Creating the file reserves that name; the descriptor is closed again because the library
    // opens the file by name.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return Failure{"cannot write " + pc::quoted(path) + ": " + std::strerror(errno)};
    ::fchmod(fd, pc::created_file_mode());  // the mode a plain create gives, not mkostemp's 0600
    ::close(fd);
    lxw_workbook* book = workbook_new(temporary.c_str());
    if (!book) {
        ::unlink(temporary.c_str());
        return Failure{"cannot write " + pc::quoted(path)};
    }
    // The formats must exist before any sheet is written, since each cell is given a pointer to
    // one. The hours of students below the threshold are bold on a coloured ground.
    Formats f{};
    f.header = workbook_add_format(book);
    format_set_bold(f.header);
    format_set_bottom(f.header, LXW_BORDER_THIN);
    f.hours = workbook_add_format(book);
    format_set_num_format(f.hours, "0.00");
    f.below = workbook_add_format(book);
    format_set_num_format(f.below, "0.00");
    format_set_bold(f.below);
    format_set_bg_color(f.below, 0xFFE0A0);
    // Sheets stand in the order they are added, which puts the summary first.
    write_summary(book, report, f);
    for (const ReportClass& klass : report.classes) write_class_sheet(book, report, klass, f);
    // The library assembles and writes the file here, so a full disk shows up in this result. The
    // call also frees the workbook, even when it fails, so `book` must not be used afterwards.
    const lxw_error closed = workbook_close(book);
    // The rename is tried only after a good close, so an existing report is replaced by a finished
    // workbook or left as it was. Either failure removes the temporary file.
    if (closed != LXW_NO_ERROR || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return Failure{"cannot write " + pc::quoted(path) + ": " +
                       (closed != LXW_NO_ERROR ? lxw_strerror(closed) : std::strerror(errno))};
    }
    return Done{};
}

}  // namespace classfile
