/*
 * Turns control characters into \xNN and lets other text through, with printable UTF-8 characters
 * kept whole; quoted() adds double quotes around the result. Quotes and backslashes in the text
 * are not escaped, so the result cannot always be read back.
 */
#include "pc/quote.h"

#include <cstdint>

namespace pc {

namespace {

// The length of the UTF-8 character at the start of `s` when it is one from U+00A0 up, else 0.
size_t printable_utf8(std::string_view s) {
    const auto b = static_cast<uint8_t>(s[0]);
    const size_t n = b >= 0xF0 && b <= 0xF4  ? 4
                     : b >= 0xE0 && b < 0xF0 ? 3
                     : b >= 0xC2 && b < 0xE0 ? 2
                                             : 0;
    if (n == 0 || s.size() < n) return 0;
    // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. 0xC3
    // 0xA9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t c = b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const auto cb = static_cast<uint8_t>(s[k]);
        if ((cb & 0xC0) != 0x80) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    return c >= 0xA0 ? n : 0;
}

void append_hex(std::string& out, uint8_t b) {
    static const char hex[] = "0123456789ABCDEF";
    out += "\\x";
    out += hex[b >> 4];
    out += hex[b & 15];
}

}  // namespace

std::string escaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<uint8_t>(text[i]);
        if (size_t n = printable_utf8(text.substr(i))) {
            out += text.substr(i, n);
            i += n;
        } else if (b == 0xC2 && i + 1 < text.size() &&
                   (static_cast<uint8_t>(text[i + 1]) & 0xE0) == 0x80) {
            // Both bytes are escaped together; taken singly, 0xC2 would go out raw before the
            // escape.
            append_hex(out, b);  // U+0080..U+009F
            append_hex(out, static_cast<uint8_t>(text[i + 1]));
            i += 2;
        } else {
            if (b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F))
                append_hex(out, b);
            else
                out += static_cast<char>(b);
            ++i;
        }
    }
    return out;
}

std::string quoted(std::string_view text) {
    return "\"" + escaped(text) + "\"";
}

}  // namespace pc
