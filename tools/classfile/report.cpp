// classfile report: the command, and the report read from a folder's class files.
#include "report.h"

#include <strings.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "commands.h"
#include "output.h"
#include "pc/host_file.h"
#include "pc/quote.h"
#include "roster/settings.h"
#include "store.h"

namespace classfile {

namespace {

// Looks through the folder without regard to case and returns the name as the disk spells it,
// which a case-sensitive file system needs for opening it. The result is empty when nothing
// matches, and also when the folder cannot be opened, as the error_code form then gives an empty
// range.
std::string class_file_in(const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string leaf = entry.path().filename().string();
        if (strcasecmp(leaf.c_str(), name.c_str()) == 0) return (folder / leaf).string();
    }
    return "";
}

enum class Format : uint8_t { csv, xlsx, html };

// An explicit --format must match exactly, so "CSV" is refused. Without one the ending of the
// output name decides, in any case: "hours.HTM" gives html, while "hours.txt", a name with no dot
// or no name at all gives csv. The failure at the end is thus reached only by a given format.
Result<Format> format_of(const std::string& given, const std::string& output) {
    std::string name = given;
    if (name.empty()) {
        const size_t dot = output.rfind('.');
        name = dot == std::string::npos ? "csv" : output.substr(dot + 1);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<uint8_t>(c)));
        if (name == "htm") name = "html";
        if (name != "xlsx" && name != "html") name = "csv";
    }
    if (name == "csv") return Format::csv;
    if (name == "xlsx") return Format::xlsx;
    if (name == "html") return Format::html;
    return Failure{"--format takes csv, xlsx or html, not " + pc::quoted(given)};
}

}  // namespace

Result<Report> gather_report(const std::string& folder, std::optional<double> threshold) {
    Report report;
    report.threshold = threshold;
    // Sets the global roster::settings to its defaults, so the four class file names looked for
    // are the default ones. It must come before the loop reads them.
    roster::set_default_settings();
    for (uint8_t year = 1; year <= 4; ++year) {
        const std::string path = class_file_in(folder, roster::settings.class_file[year - 1]);
        // A class with no file is left out, but one that cannot be opened fails the whole report,
        // so no total quietly lacks a class.
        if (path.empty()) continue;
        Result<std::unique_ptr<ClassFile>> file = open_class(path, Lock::shared, false);
        if (!file) return Failure{file.error()};
        // The students are copied into the report, which therefore does not depend on the
        // ClassFile that is released at the end of each pass.
        add_class(report, year, (*file)->students);
    }
    return report;
}

int report_command(const Words& words) {
    Result<Parsed> parsed = parse_words(words, {"--bom"}, {"--below", "--format", "-o"});
    // The order of the test matters: `positional` may be read only once the parse is known to have
    // worked. The message is picked by the same test.
    if (!parsed || parsed->positional.size() > 1)
        return complain(parsed ? "report takes at most one folder" : parsed.error(), 2);
    const std::string folder = parsed->positional.empty() ? "." : parsed->positional[0];
    const std::string output = parsed->value("-o");
    Result<Format> format = format_of(parsed->value("--format"), output);
    if (!format) return complain(format.error(), 2);
    // The workbook is written to a path and renamed into place, so it cannot go to standard output
    // as the text forms do.
    if (*format == Format::xlsx && output.empty())
        return complain("an XLSX report needs a file to go to (-o REPORT.xlsx)", 2);
    std::optional<double> threshold;
    if (const std::string below = parsed->value("--below"); !below.empty()) {
        char* end = nullptr;
        const double value = std::strtod(below.c_str(), &end);
        // The whole word must be a finite number of 0 or more: "12h" stops at the h, and "inf" and
        // "nan", which strtod accepts, fail isfinite. An empty value counts as no threshold.
        if (*end != '\0' || !std::isfinite(value) || value < 0)
            return complain("--below takes a number of hours, not " + pc::quoted(below), 2);
        threshold = value;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return complain(pc::quoted(folder) + " is not a folder", 2);

    Result<Report> report = gather_report(folder, threshold);
    if (!report) return complain(report.error());
    if (report->classes.empty()) return complain(pc::quoted(folder) + " holds no class files");
    if (*format == Format::xlsx) {
        if (Status written = write_report_xlsx(*report, output); !written)
            return complain(written.error());
        return 0;
    }
    // The text is complete before any output is opened. --bom matters for CSV alone and is ignored
    // for the other formats.
    const std::string text =
        *format == Format::html ? report_html(*report) : report_csv(*report, parsed->has("--bom"));
    if (output.empty()) {
        Output out(STDOUT_FILENO);
        out.write(text);
        if (Status written = out.finish(); !written)
            return complain("the report was not written whole: " + written.error());
        return 0;
    }
    std::string why;
    // The callback only writes the text to the descriptor it is handed; replace_host_file does the
    // rest and puts the reason for a failure in `why`.
    if (!pc::replace_host_file(
            output, [&](int fd) { return pc::write_all(fd, text.data(), text.size()); }, true,
            why)) {
        return complain(why);
    }
    return 0;
}

}  // namespace classfile
