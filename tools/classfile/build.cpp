// classfile build: a class file made from a sheet, under roster's lock, after showing what
// changes and refusing to lose a student unless told to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>
#include <sstream>

#include "commands.h"
#include "csv.h"
#include "pc/quote.h"
#include "sheet.h"
#include "store.h"

namespace classfile {

namespace {

constexpr size_t kMaxReportedErrors = 20;

Result<std::string> read_whole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Failure{"cannot read " + pc::quoted(path) + ": " + std::strerror(errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure{"cannot read " + pc::quoted(path) + ": it is not a regular file"};
    }
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int why = errno;
            ::close(fd);
            return Failure{"cannot read " + pc::quoted(path) + ": " + std::strerror(why)};
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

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

// Prints, by ID and name, the students the new file adds, removes and changes.
Comparison compare(const std::vector<roster::StudentRec>& old,
                   const std::vector<roster::StudentRec>& now, std::ostream& out) {
    Comparison counts;
    std::map<int32_t, std::deque<const roster::StudentRec*>> before;
    for (const roster::StudentRec& rec : old) before[rec.id].push_back(&rec);
    for (const roster::StudentRec& rec : now) {
        auto it = before.find(rec.id);
        if (it == before.end() || it->second.empty()) {
            out << "added " << who(rec) << "\n";
            ++counts.added;
            continue;
        }
        const roster::StudentRec& was = *it->second.front();
        it->second.pop_front();
        if (!same_student(was, rec)) {
            out << "changed " << who(was) << differences(was, rec) << "\n";
            ++counts.changed;
        }
    }
    for (const roster::StudentRec& rec : old) {
        auto& left = before[rec.id];
        if (!left.empty() && left.front() == &rec) {
            out << "removed " << who(rec) << "\n";
            left.pop_front();
            ++counts.removed;
        }
    }
    return counts;
}

}  // namespace

int build_command(const Words& words) {
    Result<Parsed> parsed =
        parse_words(words, {"--dry-run", "--allow-removals", "--allow-empty", "--transliterate"},
                    {"--encoding"});
    if (!parsed || parsed->positional.size() != 2)
        return complain(parsed ? "build takes a sheet and a class file" : parsed.error(), 2);
    const std::string& csv_path = parsed->positional[0];
    const std::string& out_path = parsed->positional[1];
    SheetOptions options;
    options.transliterate = parsed->has("--transliterate");
    const std::string encoding = parsed->value("--encoding", "utf-8");
    if (encoding == "cp1252" || encoding == "windows-1252") {
        options.encoding = Encoding::cp1252;
    } else if (encoding != "utf-8" && encoding != "utf8") {
        return complain("--encoding takes utf-8 or cp1252, not " + pc::quoted(encoding), 2);
    }
    options.class_year = class_of_file(out_path);
    options.class_name = pc::quoted(out_path.substr(out_path.rfind('/') + 1));

    Result<std::string> bytes = read_whole(csv_path);
    if (!bytes) return complain(bytes.error());
    const Sheet sheet = read_sheet(*bytes, options);
    for (size_t i = 0; i < sheet.errors.size() && i < kMaxReportedErrors; ++i)
        std::cerr << pc::escaped(csv_path) << ":" << sheet.errors[i] << "\n";
    if (!sheet.errors.empty()) {
        const size_t n = sheet.errors.size();
        return complain(std::to_string(n) + " bad line" + (n == 1 ? "" : "s") + "; " +
                        pc::quoted(out_path) + " not written");
    }
    if (sheet.students.empty() && !parsed->has("--allow-empty")) {
        return complain(pc::quoted(csv_path) + " holds no students; " + pc::quoted(out_path) +
                        " not written (--allow-empty empties the class)");
    }

    const bool dry_run = parsed->has("--dry-run");
    // A dry run locks to read, and reads nothing where no class file is yet.
    std::unique_ptr<ClassFile> file;
    struct stat st {};
    if (!dry_run || ::lstat(out_path.c_str(), &st) == 0) {
        Result<std::unique_ptr<ClassFile>> opened =
            open_class(out_path, dry_run ? Lock::shared : Lock::exclusive, !dry_run);
        if (!opened) return complain(opened.error());
        file = std::move(*opened);
    }
    const std::vector<roster::StudentRec> none;
    const std::vector<roster::StudentRec>& old = file ? file->students : none;
    // A class made anew is all additions: only the summary says so.
    std::ostringstream changes;
    const Comparison counts = compare(old, sheet.students, changes);
    if (!old.empty()) std::cout << changes.str();
    std::cout.flush();
    const std::string summary = std::to_string(sheet.students.size()) + " students (" +
                                std::to_string(counts.added) + " added, " +
                                std::to_string(counts.changed) + " changed, " +
                                std::to_string(counts.removed) + " removed)";
    if (file && file->tail_bytes > 0) {
        std::cerr << "classfile: " << pc::quoted(out_path) << ": the " << file->tail_bytes
                  << " bytes after its last whole record are dropped\n";
    }
    if (sheet.trimmed_names > 0) {
        std::cerr << "classfile: " << sheet.trimmed_names
                  << (sheet.trimmed_names == 1 ? " name" : " names")
                  << " had blanks at either end, dropped\n";
    }
    if (counts.removed > 0 && !parsed->has("--allow-removals")) {
        return complain(std::to_string(counts.removed) + " students of " + pc::quoted(out_path) +
                        " are not in " + pc::quoted(csv_path) +
                        " (listed above as removed); nothing written. If they were added since "
                        "the list was made, list the class again and add your changes to it; "
                        "to remove them, run again with --allow-removals");
    }
    if (dry_run) {
        std::cerr << "classfile: " << pc::quoted(out_path) << " would hold " << summary
                  << "; nothing written (--dry-run)\n";
        return 0;
    }
    if (Status replaced = replace_class(*file, sheet.students); !replaced)
        return complain(replaced.error());
    std::cerr << "classfile: " << pc::quoted(out_path) << ": " << summary << "\n";
    return 0;
}

}  // namespace classfile
