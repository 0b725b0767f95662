/*
 * Turns the bytes of a spreadsheet's CSV into student records, or into a list of what is wrong
 * with it. read_sheet decodes the bytes, cuts them into lines, finds the separator and the place
 * of each column from the first line with text, then checks every later row field by field with
 * the parse functions. A bad row adds an error and the reading goes on, so one run shows the
 * faults of many rows. The students are therefore fit to use only when the error list is empty.
 * class_of_file supplies the class a caller may hold the rows to, and resets the global roster
 * settings as it does so.
 */
#include "sheet.h"

#include <strings.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>

#include "csv.h"
#include "pc/quote.h"
#include "roster/settings.h"

namespace classfile {

namespace {

// The values index both kColumnTitles and the `at` array of read_sheet, so the three must keep the
// same order. This is also the order of fields in a sheet without a header. kColumns is the count
// and stays last.
enum Column : uint8_t { kId, kLast, kFirst, kHours, kYear, kColumns };

constexpr std::array<std::string_view, kColumns> kColumnTitles = {"ID", "Last name", "First name",
                                                                  "Hours", "Class year"};

struct ColumnName {
    std::string_view name;
    Column column;
};

// The names spreadsheets give the columns, in lower case with single spaces.
constexpr ColumnName kColumnNames[] = {
    {"id", kId},
    {"student id", kId},
    {"id number", kId},
    {"student id number", kId},
    {"student number", kId},
    {"last name", kLast},
    {"lastname", kLast},
    {"surname", kLast},
    {"family name", kLast},
    {"first name", kFirst},
    {"firstname", kFirst},
    {"given name", kFirst},
    {"hours", kHours},
    {"service hours", kHours},
    {"year", kYear},
    {"class year", kYear},
    {"class", kYear},
};

// The text with a no-break space as a space and the blanks at either end dropped.
std::string trimmed(std::string_view text) {
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        const size_t at = pos;
        const char32_t c = next_char(text, pos);
        // A no-break space takes two bytes in UTF-8, which is why the loop goes by characters.
        // Those inside the text become plain spaces too, so "Last name" typed with one still
        // matches.
        if (c == 0xA0) {
            out += ' ';
        } else {
            out.append(text.substr(at, pos - at));
        }
    }
    const size_t first = out.find_first_not_of(" \t");
    // A text of blanks alone has no first character to cut from, so it ends here as empty.
    if (first == std::string::npos) return "";
    return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

// Brings a title to the form of kColumnNames before looking it up: "Last_Name" and "LAST  NAME"
// both become "last name". The whole title must match, so "hours done" names no column.
std::optional<Column> column_named(std::string_view title) {
    std::string key;
    for (char c : trimmed(title)) {
        const char lower =
            c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<uint8_t>(c)));
        // Drops a space at the start or after another space, which leaves single spaces between
        // words.
        if (lower == ' ' && (key.empty() || key.back() == ' ')) continue;
        key += lower;
    }
    for (const ColumnName& n : kColumnNames) {
        if (n.name == key) return n.column;
    }
    return std::nullopt;
}

bool all_digits(std::string_view s) {
    // Empty text is not a number. parse_hours relies on this to refuse ".5" and "5.", where one
    // side of the point is empty.
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

Result<int32_t> parse_id(std::string_view id) {
    // Eight digits reach 99999999 at most, which fits an int32_t, so the conversion below cannot
    // overflow. Leading zeros count as digits but not in the value: "00000012" is 12.
    if (!all_digits(id) || id.size() > 8) {
        return Failure{"the ID must be up to 8 digits, as Add Student takes it, not " +
                       pc::quoted(id)};
    }
    const auto value = static_cast<int32_t>(std::strtol(std::string(id).c_str(), nullptr, 10));
    if (value == 0) return Failure{"the ID is 0, which Add Student refuses as missing"};
    return value;
}

// Hours as digits with a decimal point, or a decimal comma where commas do not split fields.
Result<roster::Real48> parse_hours(std::string text, char separator) {
    const std::string given = text;
    // With a semicolon or tab as separator "12,5" becomes "12.5". Only the first comma is changed,
    // so "1,2,3" still fails the digit test, and text that has a point already is left alone.
    if (separator != ',' && text.find(',') != std::string::npos &&
        text.find('.') == std::string::npos)
        text[text.find(',')] = '.';
    const size_t dot = text.find('.');
    // The shape is checked before strtod, which would also take signs, exponents, hexadecimal and
    // "inf". Without a point, substr up to npos is the whole text.
    const bool shaped = all_digits(text.substr(0, dot)) &&
                        (dot == std::string::npos || all_digits(text.substr(dot + 1)));
    const double value = shaped ? std::strtod(text.c_str(), nullptr) : -1;
    if (!shaped || value > 1e9) {
        return Failure{"the hours must be a number like 12.5 (0 to 1000000000), not " +
                       pc::quoted(given)};
    }
    return roster::make_real48(value);
}

Result<uint8_t> parse_year(std::string_view year) {
    if (year.size() != 1 || year[0] < '1' || year[0] > '4') {
        return Failure{"the class year must be 1, 2, 3 or 4, not " + pc::quoted(year)};
    }
    return static_cast<uint8_t>(year[0] - '0');
}

// The lines of the text, without their ends (CR LF, LF or CR).
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    // Runs one step past the last character so that a last line without an end is taken too.
    // "a\r\nb" gives "a" and "b", and "a\n" gives "a" alone. Empty lines in between are kept,
    // because read_sheet derives line numbers from the index. The views lead into `text`, which
    // must outlive them.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            if (i < text.size() || i > start) lines.push_back(text.substr(start, i - start));
            if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    return lines;
}

// True for a row whose fields are all blank, such as ",,,,", which spreadsheets write for empty
// rows.
bool blank(const std::vector<std::string>& fields) {
    for (const std::string& f : fields) {
        if (!trimmed(f).empty()) return false;
    }
    return true;
}

}  // namespace

// Compares the last part of the path with the four default class file names, without regard to
// case. The result is 1 to 4, or 0 when none matches, which read_sheet takes as no particular
// class.
uint8_t class_of_file(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string leaf(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
    roster::set_default_settings();
    for (uint8_t year = 1; year <= 4; ++year) {
        if (strcasecmp(leaf.c_str(), roster::settings.class_file[year - 1].c_str()) == 0)
            return year;
    }
    return 0;
}

std::string_view class_title(uint8_t year) {
    constexpr std::array<std::string_view, 4> kTitles = {"Freshman", "Sophomore", "Junior",
                                                         "Senior"};
    return year >= 1 && year <= 4 ? kTitles[year - 1] : "unknown";
}

Sheet read_sheet(std::string_view bytes, const SheetOptions& options) {
    Sheet sheet;
    auto fail = [&](int line, const std::string& why) {
        sheet.errors.push_back(std::to_string(line) + ": " + why);
    };
    Result<std::string> text = decode_text(bytes, options.encoding);
    if (!text) {
        // The failure concerns the whole sheet rather than a line, so it goes under number 0.
        fail(0, text.error());
        return sheet;
    }
    const std::vector<std::string_view> lines = lines_of(*text);
    size_t first = 0;
    while (first < lines.size() && trimmed(lines[first]).empty()) ++first;
    if (first == lines.size()) return sheet;
    // The first line with text decides the separator for the whole sheet.
    const char separator = find_separator(lines[first]);

    // The columns: by the header's names, or in the order a list writes them.
    std::array<int, kColumns> at = {0, 1, 2, 3, 4};
    size_t body = first;
    Result<std::vector<std::string>> head = split_csv_line(lines[first], separator);
    bool header = false;
    // One known title is enough to make this line a header, and then every other title must be
    // known or blank. If the line cannot be split it is treated as a row, and the loop below
    // reports why.
    if (head) {
        for (const std::string& title : *head) header = header || column_named(title).has_value();
    }
    if (header) {
        // -1 marks a column not found yet, which is also how a second column of the same kind is
        // noticed.
        at.fill(-1);
        body = first + 1;
        for (size_t i = 0; i < head->size(); ++i) {
            const std::string& title = (*head)[i];
            std::optional<Column> column = column_named(title);
            // A column without a title is passed over, and what its rows hold is not read.
            if (!column && trimmed(title).empty()) continue;
            if (!column) {
                fail(static_cast<int>(first + 1),
                     "unknown column " + pc::quoted(trimmed(title)) +
                         " (the columns are ID, Last name, First name, Hours and Class year)");
            } else if (at[*column] >= 0) {
                fail(static_cast<int>(first + 1),
                     "two columns are " + std::string(kColumnTitles[*column]));
            } else {
                at[*column] = static_cast<int>(i);
            }
        }
        for (int c = 0; c < kColumns; ++c) {
            // The class year alone may be missing, and only when the class file's name already
            // tells it.
            if (at[c] < 0 && !(c == kYear && options.class_year != 0)) {
                fail(static_cast<int>(first + 1),
                     "no column " + std::string(kColumnTitles[c]) + " in the header");
            }
        }
        // Stops before the rows, since with an uncertain header every one of them could be read
        // from the wrong columns.
        if (!sheet.errors.empty()) return sheet;
    }
    size_t width = 0;
    // The width reaches to the last column in use. A header of ID, Last name, First name and Hours
    // makes `at` 0, 1, 2, 3, -1 and the width 4, the missing year adding 0. Without a header it is
    // 5, so the year is then required.
    for (int c : at) width = std::max(width, static_cast<size_t>(c + 1));

    std::map<int32_t, size_t> line_of_id;
    for (size_t n = body; n < lines.size(); ++n) {
        const int line = static_cast<int>(n + 1);
        Result<std::vector<std::string>> fields = split_csv_line(lines[n], separator);
        if (!fields) {
            fail(line, fields.error());
            continue;
        }
        if (blank(*fields)) continue;
        // A spreadsheet may end its lines with empty fields of its own.
        while (fields->size() > width && trimmed(fields->back()).empty()) fields->pop_back();
        // The trimming above stops at the width, so a row whose last wanted field is empty still
        // has the right count and gets the more exact message for that field.
        if (fields->size() != width) {
            fail(line, "expected " + std::to_string(width) + " fields, found " +
                           std::to_string(fields->size()));
            continue;
        }
        // Gives an empty string for a column the sheet lacks; the index is otherwise in range
        // because the row has exactly `width` fields.
        auto field = [&](Column c) { return at[c] < 0 ? std::string() : (*fields)[at[c]]; };
        roster::StudentRec rec;
        Result<int32_t> id = parse_id(trimmed(field(kId)));
        if (!id) {
            fail(line, id.error());
            continue;
        }
        rec.id = *id;
        bool bad = false;
        for (Column c : {kLast, kFirst}) {
            const std::string given = field(c);
            const std::string name = trimmed(given);
            if (name.size() != given.size()) ++sheet.trimmed_names;
            std::string what(kColumnTitles[c]);
            // Lowers the first letter, as the title stands in the middle of a message: "the last
            // name is empty".
            what[0] = static_cast<char>(std::tolower(static_cast<uint8_t>(what[0])));
            Result<std::string> cp437 = cp437_name(name, what, options.transliterate);
            // Tested after the conversion, so a blank field and a name that converts to nothing
            // are refused alike.
            if (cp437 && cp437->empty()) cp437 = Failure{"the " + what + " is empty"};
            if (!cp437) {
                fail(line, cp437.error());
                bad = true;
                // Leaves only the loop over the two names; `bad` then skips the rest of the row,
                // which keeps to one error a line.
                break;
            }
            roster::set_name(c == kLast ? rec.last_name : rec.first_name, *cp437);
        }
        if (bad) continue;
        Result<roster::Real48> hours = parse_hours(trimmed(field(kHours)), separator);
        if (!hours) {
            fail(line, hours.error());
            continue;
        }
        rec.hours = *hours;
        Result<uint8_t> year =
            at[kYear] < 0 ? Result<uint8_t>(options.class_year) : parse_year(trimmed(field(kYear)));
        if (!year) {
            fail(line, year.error());
            continue;
        }
        // Checked against the class the file is for, so a sophomore's row cannot enter the
        // freshman file. Class year 0 lets any year from 1 to 4 pass.
        if (options.class_year != 0 && *year != options.class_year) {
            fail(line, "class year " + std::to_string(*year) + " does not belong in " +
                           options.class_name + ", the " +
                           std::string(class_title(options.class_year)) + " class (" +
                           std::to_string(options.class_year) + ")");
            continue;
        }
        rec.class_year = *year;
        // emplace leaves an existing entry alone, so `where` holds the line where the ID first
        // stood. Rows refused earlier never get here, so an ID is compared only with those of
        // accepted rows.
        auto [where, fresh] = line_of_id.emplace(int32_t{rec.id}, line);
        if (!fresh) {
            fail(line, "ID " + roster::id_text(rec.id) + " is on line " +
                           std::to_string(where->second) + " too");
            continue;
        }
        sheet.students.push_back(rec);
    }
    return sheet;
}

}  // namespace classfile
