/*
 * Takes sheet lines apart and writes students as CSV lines and message texts. find_separator
 * settles the separator from the first line, and split_csv_line cuts a line at it. student_line
 * goes the other way: names pass through utf8_of_cp437 and csv_field, hours through
 * exact_hours_text, so that splitting the line at commas gives the same texts back. No function
 * keeps anything between calls.
 */
#include "csv.h"

#include <cstdio>
#include <cstdlib>

#include "pc/quote.h"
#include "text.h"

namespace classfile {

char find_separator(std::string_view first_line) {
    size_t counts[3] = {};
    constexpr char kSeparators[3] = {'\t', ';', ','};
    bool quoted = false;
    for (char c : first_line) {
        // A doubled quote inside a quoted field flips this twice, so the state after it is right
        // again.
        if (c == '"') quoted = !quoted;
        for (int i = 0; i < 3; ++i) counts[i] += !quoted && c == kSeparators[i];
    }
    // Starts at the comma and moves only for a strictly higher count: a tie with the comma stays a
    // comma, and a tie of tab and semicolon goes to the tab.
    int best = 2;
    for (int i = 0; i < 2; ++i) {
        if (counts[i] > counts[best]) best = i;
    }
    return kSeparators[best];
}

Result<std::vector<std::string>> split_csv_line(std::string_view line, char separator) {
    // Starts with one field, so an empty line gives one empty field, and "a," gives "a" and an
    // empty one.
    std::vector<std::string> fields(1);
    size_t i = 0;
    bool at_field_start = true;
    while (i < line.size()) {
        const char c = line[i];
        // A quote opens a field only at its start. In ab"c it is an ordinary character and is
        // kept.
        if (at_field_start && c == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) return Failure{"a quoted field is not closed"};
                if (line[i] == '"') {
                    // Two quotes in a row stand for one, so "O""Neil" in quotes reads as O"Neil.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        fields.back() += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                fields.back() += line[i++];
            }
            // Blanks after a closing quote are a spreadsheet's padding.
            while (i < line.size() && line[i] == ' ') ++i;
            if (i < line.size() && line[i] != separator) {
                return Failure{"text follows a closing quote"};
            }
            at_field_start = false;
            continue;
        }
        if (c == separator) {
            fields.emplace_back();
            at_field_start = true;
        } else if (at_field_start && c == ' ') {
            // Blanks before an opening quote are padding too; before text they are kept.
            size_t next = i;
            while (next < line.size() && line[next] == ' ') ++next;
            if (next < line.size() && line[next] == '"') {
                i = next;
                // Still at the field's start, so the next round takes the opening quote.
                continue;
            }
            fields.back() += c;
            at_field_start = false;
        } else {
            fields.back() += c;
            at_field_start = false;
        }
        ++i;
    }
    return fields;
}

std::string csv_field(std::string_view text) {
    // Semicolon and tab are quoted too, so the field stays whole whichever of the three separators
    // it is split by.
    const bool quote = text.find_first_of(",;\t\"") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string exact_hours_text(const roster::Real48& hours) {
    const double value = roster::real48_value(hours);
    // Room enough: the largest real is below 2^127, 39 digits, and at most a sign, a point and 60
    // places are added.
    char text[400];
    // The smallest real, 2^-128, needs 39 zeros after the point and 13 digits more.
    for (int places = 2; places <= 60; ++places) {
        // Tries 2 places, then 3 and so on, until the text read back makes the same real: 12.5
        // stops at "12.50", while 12.345 fails with two places and stops at "12.345".
        std::snprintf(text, sizeof text, "%.*f", places, value);
        // By value: bytes that mean the same (a zero exponent, any fraction) list the same.
        if (roster::real48_value(roster::make_real48(std::strtod(text, nullptr))) == value)
            return text;
    }
    return text;
}

std::string who(const roster::StudentRec& rec) {
    return roster::id_text(rec.id) + " " + utf8_of_cp437(roster::name_text(rec.last_name)) + ", " +
           utf8_of_cp437(roster::name_text(rec.first_name));
}

std::string unlisted_tail(const std::string& path, uint64_t tail_bytes) {
    return pc::quoted(path) + ": " + std::to_string(tail_bytes) +
           " bytes after the last whole record were not listed (a damaged record); to repair "
           "the file, list it to a CSV and build it from that CSV, which drops them";
}

std::string student_line(const roster::StudentRec& rec) {
    return roster::id_text(rec.id) + "," +
           csv_field(utf8_of_cp437(roster::name_text(rec.last_name))) + "," +
           csv_field(utf8_of_cp437(roster::name_text(rec.first_name))) + "," +
           exact_hours_text(rec.hours) + "," + std::to_string(rec.class_year);
}

}  // namespace classfile
