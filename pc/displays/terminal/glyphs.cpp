#include "pc/terminal/glyphs.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "pc/cp437.h"

namespace pc::display {

namespace {

// An ASCII stand-in for each code page 437 glyph: the letter without its accent, the box's
// corners and crossings as '+', arrows as '<' '>' '^' 'v', shades as '.' ':' '#'.
constexpr std::string_view kAscii =
    " oo*****#o#mfdd*><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_[]\""
    "aBGpSsutFTOdifen"
    "=+><()/~o..vn2# ";
// The table is indexed by the code itself, so one character too many or too few would shift every
// later glyph.
static_assert(kAscii.size() == 256);

// The VT100 line-drawing character for the box glyphs 0xB3..0xDA: double lines as single ones.
constexpr std::string_view kBoxLines = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(kBoxLines.size() == 0xDA - 0xB3 + 1);

// The other glyphs the line-drawing set has.
constexpr std::pair<uint8_t, char> kOtherLineDrawing[] = {
    {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xF8, 'f'}, {0xF1, 'g'}, {0xFA, '~'},
    {0xF9, '~'}, {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'}, {0x9C, '}'}, {0x04, '`'},
    {0x18, '-'}, {0x19, '.'}, {0x1B, ','}, {0x1A, '+'},
};

// For example 0xC4 is entry 17 of kBoxLines, 'q', the horizontal line. 0 means the set has no such
// glyph.
char line_drawing_for(uint8_t code) {
    if (code >= 0xB3 && code <= 0xDA) return kBoxLines[code - 0xB3];
    for (auto [c, vt] : kOtherLineDrawing)
        if (c == code) return vt;
    return 0;
}

// The terminal's character for VT100 line-drawing character `vt`, or 0 when it has none.
char terminal_acs(std::string_view acsc, char vt) {
    // `acsc` holds pairs of VT100 name and terminal character. Stepping by two keeps a terminal
    // character from being taken for a name, and an odd last character is ignored.
    for (size_t i = 0; i + 1 < acsc.size(); i += 2)
        if (acsc[i] == vt) return acsc[i + 1];
    return 0;
}

bool names_utf8(std::string_view name) {
    std::string lower;
    // Lowers A to Z by hand, so the result does not depend on the locale; "UTF-8" and "utf8" both
    // match.
    for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

GlyphSetup locale_glyph_setup() {
    GlyphSetup setup;
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable set to something wins; an empty one counts as unset.
        if (v && *v) {
            name = v;
            break;
        }
    }
    if (name == nullptr) return setup;
    locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) {
        // A locale this host lacks: its name tells the codeset.
        setup.utf8 = names_utf8(name);
        return setup;
    }
    setup.utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    if (setup.utf8) {
        // wcwidth answers for the calling thread's locale, so that is switched for the loop and
        // put back before the locale is freed.
        locale_t previous = uselocale(locale);
        for (int code = 0; code < 256; ++code) {
            char32_t g = cp437_to_unicode(static_cast<uint8_t>(code));
            // ASCII codes are taken as one column without asking, since wcwidth does not give 1
            // for control characters.
            setup.one_column[code] = g < 0x80 || wcwidth(static_cast<wchar_t>(g)) == 1;
        }
        uselocale(previous);
    }
    freelocale(locale);
    return setup;
}

GlyphSpeller::GlyphSpeller(const GlyphSetup& setup)
    : acs_on_(setup.acs_on), acs_off_(setup.acs_off) {
    // Both switches are needed: a terminal that could enter the mode but not leave it would garble
    // the text that follows.
    const bool has_acs = !setup.acs_on.empty() && !setup.acs_off.empty();
    for (int code = 0; code < 256; ++code) {
        Spelling& s = spellings_[code];
        s = {Way::ascii, kAscii[code]};
        if (code >= 0x20 && code < 0x7F) {
            // Printable ASCII is the same byte in UTF-8, so it is marked as shown truly whatever
            // the locale.
            s = {Way::utf8, static_cast<char>(code)};
        } else if (setup.utf8) {
            if (setup.one_column[code]) s.way = Way::utf8;
        } else if (char vt = line_drawing_for(static_cast<uint8_t>(code)); vt && has_acs) {
            if (char c = terminal_acs(setup.acsc, vt)) s = {Way::line_drawing, c};
        }
    }
}

// True only for a glyph written as itself; one drawn through the line-drawing set does not count.
bool GlyphSpeller::shows(char32_t g) const {
    std::optional<uint8_t> code = unicode_to_cp437(g);
    return code && spellings_[*code].way == Way::utf8;
}

void GlyphSpeller::append(char32_t g, bool& line_drawing, std::string& out) const {
    // Below 0x80 the value is used directly as the glyph code, and a character outside the code
    // page becomes '?'.
    std::optional<uint8_t> code =
        g < 0x80 ? std::optional<uint8_t>(static_cast<uint8_t>(g)) : unicode_to_cp437(g);
    const Spelling s = code ? spellings_[*code] : Spelling{Way::ascii, '?'};
    const bool want_line_drawing = s.way == Way::line_drawing;
    // The switch is written only when the mode changes, so a run of box glyphs costs one. The mode
    // can still be on at return, and the caller has to end it.
    if (want_line_drawing != line_drawing) {
        out += want_line_drawing ? acs_on_ : acs_off_;
        line_drawing = want_line_drawing;
    }
    if (s.way == Way::utf8 && g >= 0x80)
        append_utf8(out, g);
    else
        out += s.c;
}

}  // namespace pc::display
