/*
 * Converts student records to CSV lines and back. Outwards, student_line turns the names into
 * UTF-8 and csv_field quotes them where needed; inwards, split_csv_line cuts a line into fields
 * and parse_student checks and converts them in order, stopping at the first bad one. A step that
 * fails returns nullopt with the reason in error, and error is left untouched on success.
 */
#include "csv.h"

#include <charconv>
#include <cmath>

#include "pc/cp437.h"
#include "pc/quote.h"

namespace classfile {

namespace {

std::string utf8_of_cp437(std::string_view text) {
    std::string out;
    // The cast keeps codes 128 to 255 from turning negative where char is signed.
    for (char c : text) pc::append_utf8(out, pc::cp437_to_unicode(static_cast<uint8_t>(c)));
    return out;
}

// Decodes one UTF-8 character at `pos`, advancing it; nullopt for a malformed sequence.
std::optional<char32_t> next_utf8(std::string_view s, size_t& pos) {
    // The caller must pass a pos inside s, since this byte is read without a check; cp437_name's
    // loop condition sees to it.
    const auto b = static_cast<uint8_t>(s[pos]);
    int extra = 0;
    char32_t c = b;
    // The high bits of the first byte tell how many bytes follow, and its low bits start the
    // value. Each following byte adds six bits: C3 A9 starts with 3 and ends as 3 * 64 + 41 = 233.
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else if (b >= 0x80) {
        return std::nullopt;
    }
    for (int i = 1; i <= extra; ++i) {
        if (pos + i >= s.size()) return std::nullopt;
        const auto next = static_cast<uint8_t>(s[pos + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    pos += static_cast<size_t>(extra) + 1;
    return c;
}

// The name in code page 437, at most 15 characters; nullopt with the reason otherwise.
std::optional<std::string> cp437_name(std::string_view field, const char* what,
                                      std::string& error) {
    std::string out;
    for (size_t pos = 0; pos < field.size();) {
        std::optional<char32_t> c = next_utf8(field, pos);
        if (!c) {
            error = std::string(what) + " is not valid UTF-8";
            return std::nullopt;
        }
        std::optional<uint8_t> code = pc::unicode_to_cp437(*c);
        // Control codes and 127 are refused even when the conversion finds a code for them.
        if (!code || *code < 32 || *code == 127) {
            error = std::string(what) + " holds a character the PC cannot show";
            return std::nullopt;
        }
        out += static_cast<char>(*code);
    }
    // Counted after conversion, at one byte a character, so accented letters that take two bytes
    // in UTF-8 count once.
    if (out.size() > 15) {
        error = std::string(what) + " " + pc::quoted(field) + " is longer than 15 characters";
        return std::nullopt;
    }
    return out;
}

// False for an empty string, which is what makes a blank id, or hours such as "12." and ".5",
// fail.
bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::string>> split_csv_line(std::string_view line, std::string& error) {
    // One field exists from the start and each separating comma adds another, so an empty line
    // gives one empty field and "a," gives two.
    std::vector<std::string> fields(1);
    size_t i = 0;
    bool at_field_start = true;
    while (i < line.size()) {
        char c = line[i];
        // A quote is special only as the first character of a field; in ab"c it is kept as an
        // ordinary character.
        if (at_field_start && c == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    error = "a quoted field is not closed";
                    return std::nullopt;
                }
                if (line[i] == '"') {
                    // A doubled quote inside a quoted field stands for one quote, so "a""b" is
                    // read as a"b.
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
            if (i < line.size() && line[i] != ',') {
                error = "text follows a closing quote";
                return std::nullopt;
            }
            // The position now rests on a comma or the end of the line; the next pass handles the
            // comma and opens the next field.
            at_field_start = false;
            continue;
        }
        if (c == ',') {
            fields.emplace_back();
            at_field_start = true;
        } else {
            fields.back() += c;
            at_field_start = false;
        }
        ++i;
    }
    return fields;
}

std::string csv_field(std::string_view text) {
    bool quote = text.find_first_of(",\"") != std::string_view::npos ||
                 (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // Doubling the quotes inside lets split_csv_line tell them from the closing one.
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string student_line(const roster::StudentRec& rec) {
    return roster::id_text(rec.id) + "," +
           csv_field(utf8_of_cp437(roster::name_text(rec.last_name))) + "," +
           csv_field(utf8_of_cp437(roster::name_text(rec.first_name))) + "," +
           roster::hours_text(rec.hours) + "," + std::to_string(rec.class_year);
}

std::optional<roster::StudentRec> parse_student(const std::vector<std::string>& fields,
                                                std::string& error) {
    if (fields.size() != 5) {
        error = "expected 5 fields (" + std::string(kHeader) + "), found " +
                std::to_string(fields.size());
        return std::nullopt;
    }
    roster::StudentRec rec;
    const std::string& id = fields[0];
    // Eight digits reach 99999999 at most, which fits an int, so stoi below cannot overflow.
    if (!all_digits(id) || id.size() > 8) {
        error = "id must be up to 8 digits, as the roster takes them, not " + pc::quoted(id);
        return std::nullopt;
    }
    rec.id = std::stoi(id);

    std::optional<std::string> last = cp437_name(fields[1], "last_name", error);
    if (!last) return std::nullopt;
    std::optional<std::string> first = cp437_name(fields[2], "first_name", error);
    if (!first) return std::nullopt;
    // Only the last name is required; an empty first_name is accepted.
    if (last->empty()) {
        error = "last_name is empty";
        return std::nullopt;
    }
    roster::set_name(rec.last_name, *last);
    roster::set_name(rec.first_name, *first);

    const std::string& hours = fields[3];
    double value = 0;
    size_t dot = hours.find('.');
    // The shape is checked apart from the conversion because from_chars also accepts forms such as
    // "-3", "1e5" and "inf". With no dot, substr takes the whole field: "12" is one run of digits,
    // "12.5" is "12" and "5".
    bool shaped = all_digits(hours.substr(0, dot)) &&
                  (dot == std::string::npos || all_digits(hours.substr(dot + 1)));
    auto [end, ec] = std::from_chars(hours.data(), hours.data() + hours.size(), value);
    if (!shaped || ec != std::errc() || end != hours.data() + hours.size() ||
        !std::isfinite(value) || value > 1e9) {
        error = "hours must be a number like 12.5 (0 to 1000000000), not " + pc::quoted(hours);
        return std::nullopt;
    }
    rec.hours = roster::make_real48(value);

    const std::string& year = fields[4];
    // Testing the single character refuses "02" and an empty field as well as years out of range.
    if (year.size() != 1 || year[0] < '1' || year[0] > '4') {
        error = "class_year must be 1, 2, 3 or 4, not " + pc::quoted(year);
        return std::nullopt;
    }
    rec.class_year = static_cast<uint8_t>(year[0] - '0');
    return rec;
}

}  // namespace classfile
