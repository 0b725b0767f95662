// classfile check: the faults of a folder's four class files, one finding a line.
#include <strings.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "commands.h"
#include "csv.h"
#include "pc/quote.h"
#include "roster/settings.h"
#include "sheet.h"
#include "store.h"
#include "text.h"

namespace classfile {

namespace {

// Where a student's record lies, for the findings.
struct Place {
    std::string file;
    // Counted from 1 as in the messages, so index 0 of `students` is record 1.
    size_t record;  // from 1
};

std::string at(const Place& p) {
    return p.file + " record " + std::to_string(p.record);
}

// The findings of one record's fields.
void check_fields(const roster::StudentRec& rec, uint8_t year, const Place& place,
                  std::vector<std::string>& findings) {
    // Puts the place before each finding. One record can give several, since no test here ends the
    // others.
    auto find = [&](const std::string& what) { findings.push_back(at(place) + ": " + what); };
    if (rec.id == 0) find("ID 0 (Add Student takes it as missing)");
    for (const auto* name : {&rec.last_name, &rec.first_name}) {
        // The loop runs over pointers to the two fields, so comparing addresses tells which name
        // this is.
        const std::string what = name == &rec.last_name ? "last name" : "first name";
        if (name->length > 15)
            find("the " + what + "'s length byte is " + std::to_string(name->length) +
                 ", more than 15");
        // name_text counts a length above 15 as 15, so a name with length byte 200 is reported for
        // that and its 15 characters are still tested for blanks.
        const std::string text = roster::name_text(*name);
        if (text.empty()) {
            find("the " + what + " is empty");
        } else if (text.front() == ' ' || text.back() == ' ') {
            find("the " + what + " " + pc::quoted(utf8_of_cp437(text)) +
                 " has blanks at either end");
        }
    }
    if (rec.class_year != year) {
        find("class year " + std::to_string(rec.class_year) + " in the " +
             std::string(class_title(year)) + " class file");
    }
    const double hours = roster::real48_value(rec.hours);
    // Zero passes, and so does a negative zero, which compares equal to it.
    if (!(hours >= 0)) find("negative hours (" + roster::hours_text(rec.hours) + ")");
}

// The name the folder gives `name`, matched without regard to case as roster matches it.
std::string host_name(const std::filesystem::path& folder, const std::string& name) {
    // With the error code a folder that cannot be opened gives an empty loop instead of an
    // exception, and so the empty string that means no match.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string leaf = entry.path().filename().string();
        // The first match wins. Where two names differ only in case, the order in which the folder
        // is listed decides.
        if (strcasecmp(leaf.c_str(), name.c_str()) == 0) return leaf;
    }
    return "";
}

}  // namespace

int check_command(const Words& words) {
    Result<Parsed> parsed = parse_words(words, {}, {});
    if (!parsed || parsed->positional.size() > 1)
        return complain(parsed ? "check takes at most one folder" : parsed.error(), 2);
    const std::filesystem::path folder = parsed->positional.empty() ? "." : parsed->positional[0];
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return complain(pc::quoted(folder.string()) + " is not a folder", 2);

    // Must come before the loop, which takes the four class file names from roster::settings.
    roster::set_default_settings();
    std::vector<std::string> findings;
    // Shared by all four years, so an ID is also caught when its two records lie in different
    // class files.
    std::map<int32_t, Place> first_place;
    size_t students = 0, files = 0;
    for (uint8_t year = 1; year <= 4; ++year) {
        const std::string name = host_name(folder, roster::settings.class_file[year - 1]);
        // A year without a class file is passed over and is not a finding.
        if (name.empty()) continue;
        Result<std::unique_ptr<ClassFile>> file =
            open_class((folder / name).string(), Lock::shared, false);
        if (!file) {
            // A class file that cannot be opened becomes a finding and the other years are still
            // checked. It is not counted in `files`.
            findings.push_back(name + ": " + file.error());
            continue;
        }
        ++files;
        const std::vector<roster::StudentRec>& recs = (*file)->students;
        students += recs.size();
        for (size_t i = 0; i < recs.size(); ++i) {
            const Place place{name, i + 1};
            check_fields(recs[i], year, place, findings);
            // ID 0 means not given, and check_fields has reported it, so two such records are not
            // called duplicates.
            if (recs[i].id == 0) continue;
            // The braces make a copy of the ID, because emplace takes references and a field of a
            // packed record cannot be bound to one. emplace keeps the entry already there: with ID
            // 57 on records 3, 5 and 9, the findings for 5 and 9 both name record 3.
            auto [seen, fresh] = first_place.emplace(int32_t{recs[i].id}, place);
            if (!fresh) {
                findings.push_back(at(place) + ": ID " + roster::id_text(recs[i].id) +
                                   " is also on " + at(seen->second));
            }
        }
        // For example, 2600 bytes are two records of 1268 and a tail of 64.
        if ((*file)->tail_bytes > 0) {
            findings.push_back(name + ": " + std::to_string((*file)->tail_bytes) +
                               " bytes after the last whole record (a damaged record; repair: "
                               "classfile list, then classfile build)");
        }
    }
    for (const std::string& finding : findings) std::cout << pc::escaped(finding) << "\n";
    std::cout.flush();
    if (!findings.empty()) {
        return complain(std::to_string(findings.size()) + " finding" +
                        (findings.size() == 1 ? "" : "s") + " in " + std::to_string(files) +
                        " class files");
    }
    std::cerr << "classfile: " << students << " students in " << files
              << " class files, nothing found\n";
    return 0;
}

}  // namespace classfile
