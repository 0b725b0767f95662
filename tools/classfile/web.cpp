// classfile's rules for roster's web page: a sheet imported into a class file, a class file
// listed as CSV, and the report as HTML, with the messages the command line gives.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <string>

#include "csv.h"
#include "plan.h"
#include "report.h"
#include "sheet.h"

namespace classfile {

namespace {

using emscripten::val;

val bytes_of(const std::string& data) {
    // A copy, not a view: the module's memory may move.
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(data.size(),
                                            reinterpret_cast<const uint8_t*>(data.data())));
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// The sheet `sheet` built into the class file `class_name`, which holds `old` (empty when it
// does not exist): {ok, lines, data}, data the new class file when ok.
val import_sheet(const std::string& sheet, const std::string& sheet_name,
                 const std::string& class_name, const std::string& old, bool transliterate,
                 bool cp1252, bool allow_removals, bool allow_empty) {
    SheetOptions options;
    options.transliterate = transliterate;
    options.encoding = cp1252 ? Encoding::cp1252 : Encoding::utf8;
    val result = val::object();
    const SheetCheck check = check_sheet(sheet, sheet_name, class_name, options, allow_empty);
    std::vector<std::string> lines = check.errors;
    bool ok = check.refusal.empty();
    if (!ok) {
        lines.push_back(check.refusal);
    } else {
        uint64_t tail = 0;
        const BuildPlan plan =
            plan_build(check, students_of(old, tail), tail, sheet_name, class_name, allow_removals);
        lines.insert(lines.end(), plan.changes.begin(), plan.changes.end());
        lines.insert(lines.end(), plan.notes.begin(), plan.notes.end());
        ok = plan.refusal.empty();
        lines.push_back(ok ? class_name + ": " + plan.summary : plan.refusal);
        if (ok) result.set("data", bytes_of(class_bytes(check.sheet.students)));
    }
    result.set("ok", ok);
    result.set("lines", joined(lines));
    return result;
}

// The class file `name` of `bytes` as CSV: {ok, csv, lines}.
val list_class(const std::string& bytes, const std::string& name) {
    uint64_t tail = 0;
    std::string csv = std::string(kHeader) + "\n";
    for (const roster::StudentRec& rec : students_of(bytes, tail)) csv += student_line(rec) + "\n";
    val result = val::object();
    result.set("ok", tail == 0);
    result.set("csv", csv);
    result.set("lines", tail == 0 ? std::string() : unlisted_tail(name, tail) + "\n");
    return result;
}

// The report of the class files `files` ([[name, bytes], ...]; those of roster's four names
// count) as an HTML page, the students below `below` marked (none when it is not a number).
std::string report_page(val files, double below) {
    Report report;
    if (!std::isnan(below)) report.threshold = below;
    const auto count = files["length"].as<unsigned>();
    for (uint8_t year = 1; year <= 4; ++year) {
        for (unsigned i = 0; i < count; ++i) {
            const std::string name = files[i][0].as<std::string>();
            if (class_of_file(name) != year) continue;
            uint64_t tail = 0;
            add_class(report, year, students_of(files[i][1].as<std::string>(), tail));
        }
    }
    return report_html(report);
}

}  // namespace

EMSCRIPTEN_BINDINGS(classfile) {
    emscripten::function("importSheet", &import_sheet);
    emscripten::function("listClass", &list_class);
    emscripten::function("reportPage", &report_page);
}

}  // namespace classfile
