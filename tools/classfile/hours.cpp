// classfile hours: one student's hours changed in place under roster's lock, and logged.
#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <iostream>

#include "commands.h"
#include "csv.h"
#include "pc/quote.h"
#include "store.h"

namespace classfile {

namespace {

// The upper bound for the new total, not for the change alone.
constexpr double kMostHours = 1e9;

std::string user_name() {
    // The effective user, the one whose rights the write is made with. An account without a passwd
    // entry is logged by its number.
    if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
    return std::to_string(::geteuid());
}

std::string utc_now() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// "+2.5", "-1" or "=10": the new hours from the old, or why not.
Result<double> changed_hours(const std::string& change, double old) {
    // 0 for an empty change, which matches no sign and is refused below.
    const char how = change.empty() ? 0 : change[0];
    char* end = nullptr;
    const std::string number = change.substr(how == '+' || how == '-' || how == '=' ? 1 : 0);
    const double value = std::strtod(number.c_str(), &end);
    // The first character must be a digit because strtod alone would also take blanks, a second
    // sign, "inf" and "nan". So "+-2" and "=.5" are refused, and so is "+2h", where the parse
    // stops before the end.
    const bool shaped = !number.empty() && (number[0] >= '0' && number[0] <= '9') && *end == '\0' &&
                        std::isfinite(value);
    if ((how != '+' && how != '-' && how != '=') || !shaped) {
        return Failure{"the change must be +HOURS, -HOURS or =HOURS (+2.5, -1, =10), not " +
                       pc::quoted(change)};
    }
    // From 12.5 hours, "+2.5" gives 15, "-1" gives 11.5 and "=10" gives 10 whatever the old value.
    const double now = how == '=' ? value : how == '+' ? old + value : old - value;
    if (now < 0 || now > kMostHours) {
        return Failure{"the hours would be " + std::to_string(now) + ", outside 0 to 1000000000"};
    }
    return now;
}

}  // namespace

// The class stays locked from the reading of the old hours to the end of the log entry, so two
// runs on one class cannot both start from the same old value.
int hours_command(const Words& words) {
    Result<Parsed> parsed = parse_words(words, {}, {});
    if (!parsed || parsed->positional.size() != 3)
        return complain(parsed ? "hours takes a class file, an ID and a change" : parsed.error(),
                        2);
    const std::string& path = parsed->positional[0];
    const std::string& id_text = parsed->positional[1];
    // Eight digits reach 99999999 at most, which fits the 32-bit ID, so stol cannot overflow.
    // Leading zeros are accepted: "0057" finds ID 57.
    if (id_text.empty() || id_text.size() > 8 ||
        id_text.find_first_not_of("0123456789") != std::string::npos) {
        return complain("the ID must be up to 8 digits, not " + pc::quoted(id_text), 2);
    }
    const auto id = static_cast<int32_t>(std::stol(id_text));

    Result<std::unique_ptr<ClassFile>> file = open_class(path, Lock::exclusive, false);
    if (!file) return complain(file.error());
    std::vector<size_t> found;
    for (size_t i = 0; i < (*file)->students.size(); ++i) {
        if ((*file)->students[i].id == id) found.push_back(i);
    }
    if (found.empty()) return complain("no student has ID " + id_text + " in " + pc::quoted(path));
    // With a repeated ID there is no telling whose hours are meant, so nothing is written.
    if (found.size() > 1) {
        return complain("ID " + id_text + " is on records " + std::to_string(found[0] + 1) +
                        " and " + std::to_string(found[1] + 1) + " of " + pc::quoted(path) +
                        ": refused (classfile check lists such faults)");
    }
    // A copy of the whole record with only the hours replaced, so names, class year and reserved
    // bytes go back as they were read.
    roster::StudentRec rec = (*file)->students[found[0]];
    const roster::Real48 old = rec.hours;
    Result<double> now = changed_hours(parsed->positional[2], roster::real48_value(old));
    if (!now) return complain(now.error(), 2);
    rec.hours = roster::make_real48(*now);
    if (Status written = rewrite_record(**file, found[0], rec); !written)
        return complain(written.error());

    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the leaf.
    const std::string leaf = path.substr(path.rfind('/') + 1);
    // Both sides are read from 48-bit reals, so the new figure is the one stored, after rounding.
    const std::string change = exact_hours_text(old) + " -> " + exact_hours_text(rec.hours);
    std::cout << leaf << ": " << who(rec) << ": " << change << "\n";
    // Logged while the class is still locked, so that the log keeps the order of the changes.
    const std::string log = folder_of(path) + "HOURS.LOG";
    // One line of six fields split by tabs. who starts with the ID and a blank, which substr cuts
    // off: "26002527 Pruitt, Owen" leaves "Pruitt, Owen".
    const std::string line =
        utc_now() + "\t" + user_name() + "\t" + leaf + "\t" + roster::id_text(rec.id) + "\t" +
        who(rec).substr(roster::id_text(rec.id).size() + 1) + "\t" + change + "\n";
    // Status 1 here does not mean that nothing was done: the record is already rewritten, and
    // giving "+2.5" again would add it twice.
    if (Status logged = append_line(log, line); !logged)
        return complain("the hours are changed, but " + logged.error());
    return 0;
}

}  // namespace classfile
