// The tool's commands, each given the words after its name; each returns the exit status
// (0 done, 1 refused or failed, 2 misused) after saying why on standard error.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "result.h"

namespace classfile {

using Words = std::vector<std::string>;

int list_command(const Words& words);
int build_command(const Words& words);
int hours_command(const Words& words);
int check_command(const Words& words);
int report_command(const Words& words);

// "classfile: WHY" on standard error; returns `status`.
int complain(const std::string& why, int status = 1);

// The words split into the positional ones and the options named in `flags` (which take no
// value) and `valued` (which take the next word); fails on an option it does not know.
struct Parsed {
    Words positional;
    std::vector<std::string> flags;
    std::vector<std::pair<std::string, std::string>> values;
    bool has(const std::string& flag) const;
    std::string value(const std::string& option, const std::string& otherwise = "") const;
};
Result<Parsed> parse_words(const Words& words, const Words& flags, const Words& valued);

}  // namespace classfile
