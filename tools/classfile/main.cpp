// classfile: lists a class file of the roster as CSV, and builds a class file from CSV.
//
//   classfile list CLASS.DAT              the students as CSV on standard output
//   classfile build STUDENTS.CSV CLASS.DAT  CLASS.DAT made anew from the CSV
//
// A CSV line is "id,last_name,first_name,hours,class_year" (that header line is optional).
// A bad line is reported with its number and nothing is written.
#include <cstring>
#include <fstream>
#include <iostream>

#include "csv.h"
#include "pc/host_file.h"
#include "pc/quote.h"

namespace {

constexpr int kMaxReportedErrors = 20;

constexpr const char* kUsage =
    "usage: classfile list CLASS.DAT\n"
    "       classfile build STUDENTS.CSV CLASS.DAT\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

int help() {
    std::cout << kUsage
              << "\n"
                 "list writes the students of a class file as CSV on standard output; build makes\n"
                 "the class file anew from CSV lines \"id,last_name,first_name,hours,class_year\"\n"
                 "(the header line is optional), and writes nothing when a line is bad.\n";
    return 0;
}

int list(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "classfile: cannot read " << pc::quoted(path) << "\n";
        return 1;
    }
    std::cout << classfile::kHeader << "\n";
    roster::ClassFileRecord raw{};
    while (in.read(reinterpret_cast<char*>(raw.data()), raw.size())) {
        roster::StudentRec rec;
        std::memcpy(&rec, raw.data(), sizeof rec);
        std::cout << classfile::student_line(rec) << "\n";
    }
    if (in.gcount() > 0) {
        std::cerr << "classfile: " << pc::quoted(path) << ": " << in.gcount()
                  << " bytes after the last whole record ignored\n";
    }
    return 0;
}

int build(const std::string& csv_path, const std::string& out_path) {
    std::ifstream in(csv_path, std::ios::binary);
    if (!in) {
        std::cerr << "classfile: cannot read " << pc::quoted(csv_path) << "\n";
        return 1;
    }
    std::vector<roster::StudentRec> students;
    int errors = 0;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a BOM
        if (line.empty() || (number == 1 && line == classfile::kHeader)) continue;
        std::string error;
        std::optional<std::vector<std::string>> fields = classfile::split_csv_line(line, error);
        std::optional<roster::StudentRec> rec;
        if (fields) rec = classfile::parse_student(*fields, error);
        if (rec) {
            students.push_back(*rec);
        } else if (++errors <= kMaxReportedErrors) {
            std::cerr << pc::escaped(csv_path) << ":" << number << ": " << error << "\n";
        }
    }
    if (errors > 0) {
        std::cerr << "classfile: " << errors << " bad line" << (errors == 1 ? "" : "s") << "; "
                  << pc::quoted(out_path) << " not written\n";
        return 1;
    }
    // Written by a new name beside the target, synced and renamed over it, so that a failure
    // leaves the old file whole and a link planted there is replaced, never written through.
    std::string data;
    for (const roster::StudentRec& rec : students) {
        roster::ClassFileRecord raw{};
        std::memcpy(raw.data(), &rec, sizeof rec);
        data.append(reinterpret_cast<const char*>(raw.data()), raw.size());
    }
    std::string error;
    if (!pc::replace_host_file(
            out_path, [&](int fd) { return pc::write_all(fd, data.data(), data.size()); }, true,
            error)) {
        std::cerr << "classfile: " << error << "\n";
        return 1;
    }
    std::cerr << "classfile: " << pc::quoted(out_path) << ": " << students.size() << " students\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        return help();
    }
    if (argc == 3 && std::strcmp(argv[1], "list") == 0) return list(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "build") == 0) return build(argv[2], argv[3]);
    return usage();
}
