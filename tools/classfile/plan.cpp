/*
 * Works out in memory what a build would change and whether it may go ahead. check_sheet comes
 * first: it reads the sheet for the class its file name stands for and gathers the bad lines. Its
 * result goes to plan_build, which compares the sheet's students with the old ones that
 * students_of cut from the class file's bytes; class_bytes turns students back into such bytes.
 * Each of the two steps has a refusal of its own, empty when the step has no objection, so a
 * caller must look at both before it writes.
 */
#include "plan.h"

#include <cstring>
#include <deque>
#include <map>

#include "csv.h"
#include "pc/quote.h"
#include "text.h"

namespace classfile {

namespace {

// Caps the lines shown, not the count: a sheet with 35 bad lines lists 20 of them and its refusal
// still says 35.
constexpr size_t kMaxReportedErrors = 20;

std::string leaf_of(const std::string& path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the leaf.
    return path.substr(path.rfind('/') + 1);
}

// Names are compared as the text name_text gives, not as raw bytes, so a difference that text does
// not show is no change.
bool same_student(const roster::StudentRec& a, const roster::StudentRec& b) {
    return a.id == b.id && roster::name_text(a.last_name) == roster::name_text(b.last_name) &&
           roster::name_text(a.first_name) == roster::name_text(b.first_name) &&
           a.hours == b.hours && a.class_year == b.class_year;
}

// What differs between two records of one ID, for a line of the comparison.
std::string differences(const roster::StudentRec& old, const roster::StudentRec& now) {
    std::string out;
    auto add = [&](const std::string& what, const std::string& from, const std::string& to) {
        if (from == to) return;
        // The first difference opens with a colon and later ones with a semicolon, so the result
        // can follow the student's name directly, as in ": class year 1 -> 2". With no difference
        // it stays empty.
        out += (out.empty() ? ": " : "; ") + what + " " + from + " -> " + to;
    };
    add("last name", pc::quoted(utf8_of_cp437(roster::name_text(old.last_name))),
        pc::quoted(utf8_of_cp437(roster::name_text(now.last_name))));
    add("first name", pc::quoted(utf8_of_cp437(roster::name_text(old.first_name))),
        pc::quoted(utf8_of_cp437(roster::name_text(now.first_name))));
    add("hours", exact_hours_text(old.hours), exact_hours_text(now.hours));
    add("class year", std::to_string(old.class_year), std::to_string(now.class_year));
    return out;
}

struct Comparison {
    int added = 0, removed = 0, changed = 0;
};

// The students the new file adds, removes and changes, by ID and name, a line each.
Comparison compare(const std::vector<roster::StudentRec>& old,
                   const std::vector<roster::StudentRec>& now, std::vector<std::string>& out) {
    Comparison counts;
    // An old file may hold an ID twice, so each ID has a queue of its records in file order. If ID
    // 7 stands twice in the old file and once in the new, the first is paired and the second is
    // left over as removed. The pointers lead into `old`, which must not change meanwhile.
    std::map<int32_t, std::deque<const roster::StudentRec*>> before;
    for (const roster::StudentRec& rec : old) before[int32_t{rec.id}].push_back(&rec);
    for (const roster::StudentRec& rec : now) {
        auto it = before.find(int32_t{rec.id});
        // An empty queue means earlier new records used up all the old ones of this ID, so a
        // further one counts as added.
        if (it == before.end() || it->second.empty()) {
            out.push_back("added " + who(rec));
            ++counts.added;
            continue;
        }
        const roster::StudentRec& was = *it->second.front();
        it->second.pop_front();
        if (!same_student(was, rec)) {
            out.push_back("changed " + who(was) + differences(was, rec));
            ++counts.changed;
        }
    }
    // Goes through `old` rather than the map to report removals in file order. Pairing took
    // records from the front of each queue, so what is left is in file order too, and a record is
    // unpaired exactly when it is at the front on its turn.
    for (const roster::StudentRec& rec : old) {
        auto& left = before[int32_t{rec.id}];
        if (!left.empty() && left.front() == &rec) {
            out.push_back("removed " + who(rec));
            left.pop_front();
            ++counts.removed;
        }
    }
    return counts;
}

}  // namespace

SheetCheck check_sheet(std::string_view bytes, const std::string& sheet_name,
                       const std::string& class_path, SheetOptions options, bool allow_empty) {
    SheetCheck check;
    // Overwrites what the caller put in these two options; `options` is a copy, so the caller's
    // own stays as it was. Class year 0, for a file name that is no class's, lets students of any
    // class in.
    options.class_year = class_of_file(class_path);
    options.class_name = pc::quoted(leaf_of(class_path));
    check.sheet = read_sheet(bytes, options);
    const std::vector<std::string>& errors = check.sheet.errors;
    for (size_t i = 0; i < errors.size() && i < kMaxReportedErrors; ++i)
        check.errors.push_back(pc::escaped(sheet_name) + ":" + errors[i]);
    // One bad line refuses the whole sheet, and allow_empty does not lift that.
    if (!errors.empty()) {
        check.refusal = std::to_string(errors.size()) + " bad line" +
                        (errors.size() == 1 ? "" : "s") + "; " + pc::quoted(class_path) +
                        " not written";
    } else if (check.sheet.students.empty() && !allow_empty) {
        check.refusal = pc::quoted(sheet_name) + " holds no students; " + pc::quoted(class_path) +
                        " not written (--allow-empty empties the class)";
    }
    return check;
}

// Uses check.sheet alone and does not look at check.refusal. When it refuses, the changes, notes
// and summary are still filled in, because the refusal's words point to the list above it.
BuildPlan plan_build(const SheetCheck& check, const std::vector<roster::StudentRec>& old,
                     uint64_t tail_bytes, const std::string& sheet_name,
                     const std::string& class_path, bool allow_removals) {
    BuildPlan plan;
    const std::vector<roster::StudentRec>& now = check.sheet.students;
    // A class made anew is all additions: only the summary says so.
    std::vector<std::string> changes;
    const Comparison counts = compare(old, now, changes);
    if (!old.empty()) plan.changes = std::move(changes);
    plan.summary = std::to_string(now.size()) + " students (" + std::to_string(counts.added) +
                   " added, " + std::to_string(counts.changed) + " changed, " +
                   std::to_string(counts.removed) + " removed)";
    if (tail_bytes > 0) {
        plan.notes.push_back(pc::quoted(class_path) + ": the " + std::to_string(tail_bytes) +
                             " bytes after its last whole record are dropped");
    }
    const int trimmed = check.sheet.trimmed_names;
    if (trimmed > 0) {
        plan.notes.push_back(std::to_string(trimmed) + (trimmed == 1 ? " name" : " names") +
                             " had blanks at either end, dropped");
    }
    if (counts.removed > 0 && !allow_removals) {
        plan.refusal = std::to_string(counts.removed) + " students of " + pc::quoted(class_path) +
                       " are not in " + pc::quoted(sheet_name) +
                       " (listed above as removed); nothing written. If they were added since "
                       "the list was made, list the class again and add your changes to it; "
                       "to remove them, run again with --allow-removals";
    }
    return plan;
}

// Cuts the bytes into whole records and leaves a partial one out: two records and 5 bytes more
// give two students and a tail of 5.
std::vector<roster::StudentRec> students_of(std::string_view bytes, uint64_t& tail_bytes) {
    std::vector<roster::StudentRec> students;
    size_t at = 0;
    for (; at + roster::kClassRecordBytes <= bytes.size(); at += roster::kClassRecordBytes) {
        roster::StudentRec rec;
        // Copied rather than cast, since the bytes of a string_view need not be aligned for a
        // StudentRec.
        std::memcpy(&rec, bytes.data() + at, sizeof rec);
        students.push_back(rec);
    }
    tail_bytes = bytes.size() - at;
    return students;
}

// The reverse of students_of: records end to end in the order given, with no header or tail, so no
// students make an empty file.
std::string class_bytes(const std::vector<roster::StudentRec>& students) {
    std::string data(students.size() * roster::kClassRecordBytes, '\0');
    for (size_t i = 0; i < students.size(); ++i)
        std::memcpy(data.data() + i * roster::kClassRecordBytes, &students[i], sizeof students[i]);
    return data;
}

}  // namespace classfile
