// fuzz-links: classfile_core
// The class-file tool's sheet reader on any bytes, with options from the first byte: every
// student it takes is one Add Student could have made, a sheet of them as list writes it reads
// back as the same students, and no error line carries a control byte.

#include "sheet.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "csv.h"

namespace {

bool same(const roster::StudentRec& a, const roster::StudentRec& b) {
    return a.id == b.id && roster::name_text(a.last_name) == roster::name_text(b.last_name) &&
           roster::name_text(a.first_name) == roster::name_text(b.first_name) &&
           a.hours == b.hours && a.class_year == b.class_year;
}

bool valid_name(const roster::Name15& name) {
    if (name.length == 0 || name.length > 15) return false;
    for (int i = 0; i < name.length; ++i) {
        if (name.chars[i] < 32 || name.chars[i] == 127) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    classfile::SheetOptions options;
    options.encoding = (data[0] & 1) ? classfile::Encoding::cp1252 : classfile::Encoding::utf8;
    options.transliterate = (data[0] & 2) != 0;
    options.class_year = static_cast<uint8_t>((data[0] >> 2) % 5);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const classfile::Sheet sheet = classfile::read_sheet(bytes, options);
    for (const std::string& error : sheet.errors) {
        for (char c : error) {
            if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) __builtin_trap();
        }
    }
    if (!sheet.errors.empty()) return 0;
    std::string listed = std::string(classfile::kHeader) + "\n";
    for (const roster::StudentRec& rec : sheet.students) {
        const double hours = roster::real48_value(rec.hours);
        if (rec.id <= 0 || rec.id > 99999999 || !valid_name(rec.last_name) ||
            !valid_name(rec.first_name) || !(hours >= 0 && hours <= 1e9) || rec.class_year < 1 ||
            rec.class_year > 4 ||
            (options.class_year != 0 && rec.class_year != options.class_year)) {
            __builtin_trap();
        }
        listed += classfile::student_line(rec) + "\n";
    }
    classfile::SheetOptions again;
    again.class_year = options.class_year;
    const classfile::Sheet back = classfile::read_sheet(listed, again);
    if (!back.errors.empty() || back.students.size() != sheet.students.size()) __builtin_trap();
    for (size_t i = 0; i < back.students.size(); ++i) {
        if (!same(back.students[i], sheet.students[i])) __builtin_trap();
    }
    return 0;
}
