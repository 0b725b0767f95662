// Code page 437, the PC's character set, and Unicode.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The glyph the PC shows for character `code`, as Unicode (codes below 32 and 127 are the
// PC's symbols, never control characters; 0 and 255 show as a space and a no-break space).
char32_t cp437_to_unicode(uint8_t code);

// The code-page-437 character for Unicode `c`, if the PC has it.
std::optional<uint8_t> unicode_to_cp437(char32_t c);

// What the PC types for Unicode `c`: its own code where it has it, else the nearest letter it
// has (Ł as L, ầ as a, a curly quote as a straight one); nullopt when nothing is near. The one
// table behind every keyboard and the class-file tool's suggested spellings.
std::optional<uint8_t> nearest_cp437(char32_t c);

// Appends `c` to `out` in UTF-8.
void append_utf8(std::string& out, char32_t c);

// The characters of UTF-8 text; none when it is not valid UTF-8 (overlong forms and surrogates
// included).
std::optional<std::u32string> decode_utf8(std::string_view utf8);

// The glyph of the text cell character `code`: as `cp437_to_unicode`, with 0 as a space.
inline char32_t cell_glyph(uint8_t code) {
    return code == 0 || code == 32 ? U' ' : cp437_to_unicode(code);
}

// The 80x25 text screen `cells` (character, attribute) as 25 lines of UTF-8, each ending in a
// line feed, the box drawing as Unicode's.
std::string text_screen_utf8(const uint8_t* cells);

}  // namespace pc
