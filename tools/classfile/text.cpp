/*
 * Turns a sheet's raw bytes into composed UTF-8, and a name from that text into the code page 437
 * bytes a class file stores. Decoding settles the encoding first, then checks the result as UTF-8,
 * and composes it last. next_char is the shared decoder: the UTF-8 check and the name conversion
 * both walk text with it, and both take U+FFFD as its mark for a malformed byte. Failures come
 * back as messages for the user rather than as partly converted text.
 */
#include "text.h"

#include <array>

#include "pc/cp437.h"
#include "pc/quote.h"

namespace classfile {

namespace {

constexpr char32_t kBadChar = 0xFFFD;

// Windows-1252's 80h..9Fh; 0 where it has no character.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Bytes outside 80h..9Fh keep their value as the code point. A zero means no character, so a NUL
// byte in the input is refused just like a gap in the table, such as 81h.
std::optional<std::string> from_cp1252(std::string_view bytes) {
    std::string out;
    for (char byte : bytes) {
        const auto b = static_cast<uint8_t>(byte);
        const char32_t c = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b;
        if (c == 0) return std::nullopt;
        pc::append_utf8(out, c);
    }
    return out;
}

std::optional<std::string> from_utf16(std::string_view bytes, bool big_endian) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    auto unit = [&](size_t i) -> char32_t {
        const auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
        return big_endian ? (a << 8 | b) : (b << 8 | a);
    };
    for (size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate must be followed by a low one, and the two make one character: D83D
        // DE00 gives 10000h + (3Dh << 10) + 200h = 1F600h. A low surrogate met on its own fails
        // below.
        if (c >= 0xD800 && c < 0xDC00) {
            if (i + 3 >= bytes.size()) return std::nullopt;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (c >= 0xDC00 && c < 0xE000) {
            return std::nullopt;
        }
        pc::append_utf8(out, c);
    }
    return out;
}

// The line (from 1) of the first byte that is not UTF-8, or 0 when all of it is.
int first_bad_line(std::string_view text) {
    int line = 1;
    for (size_t pos = 0; pos < text.size();) {
        if (text[pos] == '\n') ++line;
        const size_t at = pos;
        // U+FFFD may also be properly written in the text, so its own three bytes are told apart
        // from a decoding failure.
        if (next_char(text, pos) == kBadChar && text.substr(at, 3) != "\xEF\xBF\xBD") return line;
    }
    return 0;
}

}  // namespace

// `pos` must be inside `text`. A failure moves on by one byte only, so that a loop still ends and
// a good character after a broken lead byte is not swallowed.
char32_t next_char(std::string_view text, size_t& pos) {
    const auto lead = static_cast<uint8_t>(text[pos]);
    const size_t length = lead < 0x80         ? 1
                          : (lead >> 5) == 6  ? 2
                          : (lead >> 4) == 14 ? 3
                          : (lead >> 3) == 30 ? 4
                                              : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return kBadChar;
    }
    // The mask keeps the lead byte's payload: for C3 A9, C3h & 1Fh is 3, and (3 << 6) | 29h gives
    // E9h.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kBadChar;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are not UTF-8.
    constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) {
        ++pos;
        return kBadChar;
    }
    pos += length;
    return c;
}

Result<std::string> decode_text(std::string_view bytes, Encoding encoding) {
    std::optional<std::string> text;
    // A byte-order mark outranks `encoding`, which is consulted only for bytes without one.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        text = from_utf16(bytes.substr(2), bytes[0] == '\xFE');
        if (!text) return Failure{"the UTF-16 text is cut short or holds a broken pair"};
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        text = std::string(bytes.substr(3));
    } else if (encoding == Encoding::cp1252) {
        text = from_cp1252(bytes);
        if (!text) return Failure{"the text is not Windows-1252 (it holds a byte it lacks)"};
    } else {
        text = std::string(bytes);
    }
    if (const int line = first_bad_line(*text)) {
        std::string why = "line " + std::to_string(line) + " is not UTF-8";
        if (from_cp1252(bytes))
            why += "; it reads as Windows-1252: run again with --encoding cp1252";
        return Failure{why + " (or save the sheet as CSV UTF-8)"};
    }
    // Composing comes after the check, as composed_form is given valid UTF-8 only. A letter typed
    // as base and accent can thus become the single character code page 437 has.
    std::optional<std::string> composed = composed_form(*text);
    if (!composed) return Failure{"the text cannot be put in Unicode's composed form"};
    return *composed;
}

Result<std::string> cp437_name(std::string_view utf8, std::string_view what, bool transliterate) {
    // `lacking` describes the first character that could not be stored, while `suggestion` goes on
    // gathering the whole name; it is offered only if every such character had a near letter.
    std::string out, suggestion, lacking;
    bool all_near = true;
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t c = next_char(utf8, pos);
        std::optional<uint8_t> code = pc::unicode_to_cp437(c);
        if (code && *code >= 32 && *code != 127) {
            out += static_cast<char>(*code);
            suggestion += static_cast<char>(*code);
            continue;
        }
        // A code below 32 is a control character typed, not a letter to store.
        const uint8_t near = pc::nearest_cp437(c).value_or(0);
        if (transliterate && near >= 32 && near != 127) {
            out += static_cast<char>(near);
            continue;
        }
        char code_point[16];
        std::snprintf(code_point, sizeof code_point, "U+%04X ", static_cast<unsigned>(c));
        if (lacking.empty()) {
            lacking = code_point;
            // A control character is named by its code alone, never sent to a terminal.
            if (c >= 0xA0 && c != kBadChar) {
                pc::append_utf8(lacking, c);
            } else {
                // Drops the space that would have parted the code from the character.
                lacking.pop_back();
            }
        }
        if (near >= 32 && near != 127) {
            suggestion += static_cast<char>(near);
        } else {
            all_near = false;
        }
    }
    if (!lacking.empty() && !transliterate) {
        std::string why = std::string(what) + " " + pc::quoted(utf8) + " holds " + lacking +
                          ", which the PC cannot show";
        if (all_near) {
            why += ": write " + pc::quoted(utf8_of_cp437(suggestion)) +
                   ", or run again with --transliterate";
        }
        return Failure{why};
    }
    // With `transliterate`, `lacking` is filled only by characters without a usable near letter,
    // so there is no spelling to offer.
    if (!lacking.empty()) {
        return Failure{std::string(what) + " " + pc::quoted(utf8) + " holds " + lacking +
                       ", which the PC cannot show and has no letter near"};
    }
    // Counted in code page 437 bytes, one a character, so an accented letter that takes two bytes
    // in UTF-8 counts once.
    if (out.size() > 15) {
        return Failure{std::string(what) + " " + pc::quoted(utf8) +
                       " is longer than 15 characters"};
    }
    return out;
}

std::string utf8_of_cp437(std::string_view text) {
    std::string out;
    // The cast keeps codes from 80h up from turning negative where char is signed.
    for (char c : text) pc::append_utf8(out, pc::cp437_to_unicode(static_cast<uint8_t>(c)));
    return out;
}

}  // namespace classfile
