// classfile: roster's class files and spreadsheets, the hours of one student, the checks and
// the reports a school needs (`classfile --help`, `man pc-suite-classfile`).
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "commands.h"

namespace classfile {

namespace {

constexpr const char* kUsage =
    "usage: classfile list CLASS.DAT\n"
    "       classfile build STUDENTS.CSV CLASS.DAT [--dry-run] [--allow-removals]\n"
    "                 [--allow-empty] [--transliterate] [--encoding cp1252]\n"
    "       classfile hours CLASS.DAT ID +HOURS|-HOURS|=HOURS\n"
    "       classfile check [FOLDER]\n"
    "       classfile report [FOLDER] [--below HOURS] [--format csv|xlsx|html] [-o FILE]\n"
    "                 [--bom]\n";

constexpr const char* kHelp =
    "\n"
    "list    writes the students of a class file as CSV (id,last_name,first_name,hours,\n"
    "        class_year) on standard output; fails when a record could not be listed.\n"
    "build   makes the class file from a sheet (CSV with a comma, semicolon or tab; a header\n"
    "        row names the columns in any order), under roster's lock; prints the students\n"
    "        it adds, removes and changes, and refuses to remove any without\n"
    "        --allow-removals or to empty a class without --allow-empty. --dry-run only\n"
    "        prints the changes.\n"
    "hours   adds to, takes from or sets one student's hours and logs it in HOURS.LOG.\n"
    "check   looks for damage, duplicate IDs and misfiled students in a folder's class files.\n"
    "report  every class in one table: CSV, an XLSX workbook or an HTML page to print.\n"
    "\n"
    "See man pc-suite-classfile for examples.\n";

}  // namespace

// Returns the status it is given, so a command can end with `return complain(why, 2)` and report
// and exit in one step.
int complain(const std::string& why, int status) {
    std::cerr << "classfile: " << why << "\n";
    return status;
}

// Flags are kept with their dashes, so callers ask for "--bom", not "bom".
bool Parsed::has(const std::string& flag) const {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// The first match wins: parse_words appends in order, so `-o a.csv -o b.csv` gives a.csv. An
// option given an empty word returns that empty word, not `otherwise`.
std::string Parsed::value(const std::string& option, const std::string& otherwise) const {
    for (const auto& [name, given] : values) {
        if (name == option) return given;
    }
    return otherwise;
}

// Sorts the words after the command into positionals, flags and option values. `flags` and
// `valued` name what this command accepts; any other option fails the whole parse.
Result<Parsed> parse_words(const Words& words, const Words& flags, const Words& valued) {
    Parsed parsed;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A dash before a digit or a point starts a number, so -2.5 and -.5 stay positional, as
        // `hours` needs for taking hours off. A lone "-" is positional too.
        const bool option = word.size() > 1 && word[0] == '-' &&
                            !(word[1] >= '0' && word[1] <= '9') && word[1] != '.';
        if (!option) {
            parsed.positional.push_back(word);
        } else if (std::find(flags.begin(), flags.end(), word) != flags.end()) {
            parsed.flags.push_back(word);
        } else if (std::find(valued.begin(), valued.end(), word) != valued.end()) {
            // Tested before `++i` below steps onto the value, which would otherwise run past the
            // end. The value is taken whatever it looks like, so `-o --bom` names a file "--bom".
            if (i + 1 == words.size()) return Failure{word + " needs a value"};
            parsed.values.emplace_back(word, words[++i]);
        } else {
            return Failure{"unknown option " + word};
        }
    }
    return parsed;
}

}  // namespace classfile

int main(int argc, char** argv) {
    using namespace classfile;
    // Skips the program name and the command. The min keeps the start from passing the end when
    // there are no arguments at all.
    const Words words(argv + std::min(argc, 2), argv + argc);
    const std::string command = argc >= 2 ? argv[1] : "";
    if (command == "--help" || command == "-h") {
        std::cout << kUsage << kHelp;
        // The flush brings a failed write to light while the exit status can still tell of it.
        return std::cout.flush() ? 0 : 1;
    }
    if (command == "list") return list_command(words);
    if (command == "build") return build_command(words);
    if (command == "hours") return hours_command(words);
    if (command == "check") return check_command(words);
    if (command == "report") return report_command(words);
    // A missing or unknown command gets the usage on standard error and status 2, the status
    // report_command also gives for bad arguments.
    std::cerr << kUsage;
    return 2;
}
