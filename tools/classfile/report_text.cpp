// The report's classes, and the report as text: CSV, and an HTML page to print.
#include <strings.h>

#include <algorithm>

#include "csv.h"
#include "report.h"
#include "sheet.h"
#include "text.h"

namespace classfile {

namespace {

// A total as a class file would hold it, written as the hours of one student are.
std::string total_text(double value) {
    // Passing through Real48 rounds the sum to what that type can hold, which also clears the tiny
    // error that adding doubles may leave.
    return exact_hours_text(roster::make_real48(value));
}

// Names are stored in CP437 and both text forms are UTF-8, so every name written goes through
// here.
std::string name_of(const roster::Name15& name) {
    return utf8_of_cp437(roster::name_text(name));
}

// Works byte by byte, which suits UTF-8: the bytes of a multi-byte character are all 0x80 or above
// and cannot be mistaken for one of the four escaped here.
std::string html_escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The heading names the threshold when there is one, and goes into the page's table head
// unescaped, so it must hold no markup.
std::string below_title(const Report& report) {
    return report.threshold ? "Below " + exact_hours_text(roster::make_real48(*report.threshold))
                            : "Below";
}

// Names compared without regard to case, so that "de la Cruz" sorts among the Ds.
int compare_names(const roster::Name15& a, const roster::Name15& b) {
    const std::string x = roster::name_text(a), y = roster::name_text(b);
    const int c = strcasecmp(x.c_str(), y.c_str());
    // The exact comparison breaks ties, so the result is 0 only for identical names. "SMITH" and
    // "Smith" are equal to strcasecmp, and then "SMITH" comes first because 'M' is less than 'm'.
    return c != 0 ? c : x.compare(y);
}

// The order for add_class's sort: last name, first name, then ID, so that namesakes keep a fixed
// order. Any nonzero comparison settles it at that step.
bool before(const roster::StudentRec& a, const roster::StudentRec& b) {
    if (int c = compare_names(a.last_name, b.last_name)) return c < 0;
    if (int c = compare_names(a.first_name, b.first_name)) return c < 0;
    return a.id < b.id;
}

}  // namespace

bool Report::is_below(const roster::StudentRec& rec) const {
    // Strictly less: with a threshold of 20, a student with 19.5 hours is below and one with 20 is
    // not. Without a threshold nobody is below.
    return threshold && roster::real48_value(rec.hours) < *threshold;
}

// report.threshold must be set before this is called, because the count of students below it is
// taken here and not renewed later. Classes appear in the order they are added, so the caller adds
// them by year.
void add_class(Report& report, uint8_t year, std::vector<roster::StudentRec> students) {
    ReportClass klass;
    klass.year = year;
    klass.students = std::move(students);
    // Stable, so records alike in both names and ID keep the order of the class file.
    std::stable_sort(klass.students.begin(), klass.students.end(), before);
    for (const roster::StudentRec& rec : klass.students) {
        klass.total_hours += roster::real48_value(rec.hours);
        // The bool adds 1 for a student below the threshold and 0 for any other.
        klass.below += report.is_below(rec);
    }
    report.classes.push_back(std::move(klass));
}

// Writes two tables into one text, each with its own header row and an empty line between. The
// byte-order mark has to be the very first bytes, so it starts the string.
std::string report_csv(const Report& report, bool bom) {
    std::string out = bom ? "\xEF\xBB\xBF" : "";
    out += "class,id,last_name,first_name,hours,below\n";
    for (const ReportClass& klass : report.classes) {
        for (const roster::StudentRec& rec : klass.students) {
            // Only the names go through csv_field, since they may hold a comma or a quote; the
            // other fields are class titles, numbers and a fixed word.
            out += std::string(class_title(klass.year)) + "," + roster::id_text(rec.id) + "," +
                   csv_field(name_of(rec.last_name)) + "," + csv_field(name_of(rec.first_name)) +
                   "," + exact_hours_text(rec.hours) + "," + (report.is_below(rec) ? "yes" : "") +
                   "\n";
        }
    }
    // The leading newline makes the empty line that parts the tables. In this second table the
    // last column is a count, which is 0 when no threshold was given.
    out += "\nclass,students,total_hours,below\n";
    for (const ReportClass& klass : report.classes) {
        out += std::string(class_title(klass.year)) + "," + std::to_string(klass.students.size()) +
               "," + total_text(klass.total_hours) + "," + std::to_string(klass.below) + "\n";
    }
    return out;
}

std::string report_html(const Report& report) {
    // Counted ahead because the sentence with the totals stands above the table.
    size_t students = 0;
    for (const ReportClass& klass : report.classes) students += klass.students.size();
    // The page takes the printer's paper, A4 or Letter, with margins both have room for.
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Service hours</title>\n<style>\n"
        "@page { margin: 15mm 12mm; }\n"
        "body { font: 10pt/1.35 sans-serif; color: #000; margin: 0 auto; max-width: 180mm; }\n"
        "h1 { font-size: 14pt; margin: 0 0 4pt; }\n"
        "table { border-collapse: collapse; width: 100%; }\n"
        "th, td { border-bottom: 0.5pt solid #888; padding: 2pt 4pt; text-align: left; }\n"
        "th { border-bottom: 1pt solid #000; }\n"
        ".n { text-align: right; font-variant-numeric: tabular-nums; }\n"
        "thead { display: table-header-group; }\n"
        "tr { break-inside: avoid; }\n"
        "tr.below td { font-weight: bold; }\n"
        "tr.total td { border-top: 1pt solid #000; border-bottom: 1.5pt solid #000; "
        "font-style: italic; }\n"
        "</style>\n</head>\n<body>\n<h1>Service hours</h1>\n<p>" +
        std::to_string(report.classes.size()) + " classes, " + std::to_string(students) +
        " students" +
        (report.threshold
             ? "; those below " + exact_hours_text(roster::make_real48(*report.threshold)) +
                   " hours in bold and marked"
             : "") +
        ".</p>\n<table>\n<thead><tr><th>Class</th><th class=\"n\">ID</th><th>Last name</th>"
        "<th>First name</th><th class=\"n\">Hours</th><th>" +
        below_title(report) + "</th></tr></thead>\n<tbody>\n";
    for (const ReportClass& klass : report.classes) {
        const std::string title(class_title(klass.year));
        for (const roster::StudentRec& rec : klass.students) {
            const bool below = report.is_below(rec);
            // A student below the threshold is marked twice, by the row's class for bold type and
            // by the word in the last column, so the mark does not depend on the style. Names are
            // escaped after conversion to UTF-8.
            out += std::string(below ? "<tr class=\"below\">" : "<tr>") + "<td>" + title +
                   "</td><td class=\"n\">" + roster::id_text(rec.id) + "</td><td>" +
                   html_escaped(name_of(rec.last_name)) + "</td><td>" +
                   html_escaped(name_of(rec.first_name)) + "</td><td class=\"n\">" +
                   exact_hours_text(rec.hours) + "</td><td>" + (below ? "below" : "") +
                   "</td></tr>\n";
        }
        // The cells must add up to the six columns of the head: the title, three spanned for ID
        // and both names, the total, and the count below. The count is left blank without a
        // threshold, unlike the CSV's 0.
        out += "<tr class=\"total\"><td>" + title + "</td><td colspan=\"3\">" +
               std::to_string(klass.students.size()) + " students, total</td><td class=\"n\">" +
               total_text(klass.total_hours) + "</td><td>" +
               (report.threshold ? std::to_string(klass.below) + " below" : "") + "</td></tr>\n";
    }
    return out + "</tbody>\n</table>\n</body>\n</html>\n";
}

}  // namespace classfile
