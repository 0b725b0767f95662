// How the terminal display spells the glyphs of its pictures (all of them code page 437's): in
// UTF-8 where the terminal's locale is UTF-8 and the glyph takes one column there; else line
// drawing through the terminal's alternate character set; else an ASCII stand-in. Pure.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::display {

// What the glyph speller needs to know of the terminal.
struct GlyphSetup {
    bool utf8 = true;
    // Of each code page 437 character, whether its glyph takes one column in the locale.
    std::array<bool, 256> one_column = all_one_column();
    // The terminal's alternate character set: terminfo's acsc pairs (VT100 line-drawing
    // character, the terminal's), and the strings that switch it on and off.
    std::string acsc, acs_on, acs_off;

    static std::array<bool, 256> all_one_column() {
        std::array<bool, 256> a;
        a.fill(true);
        return a;
    }
};

// The setup of the locale this process was started in (LC_ALL, LC_CTYPE, LANG): UTF-8 and
// the glyphs' widths by wcwidth. A process with no locale set at all is taken to be on a
// UTF-8 terminal, as nearly every terminal is today.
GlyphSetup locale_glyph_setup();

class GlyphSpeller {
  public:
    explicit GlyphSpeller(const GlyphSetup& setup = {});

    // Appends glyph `g`; `line_drawing` is whether the terminal's alternate character set is
    // on, switched as the glyph needs.
    void append(char32_t g, bool& line_drawing, std::string& out) const;
    // Whether `g` is shown as itself (in UTF-8).
    bool shows(char32_t g) const;
    const std::string& acs_off() const { return acs_off_; }

  private:
    enum class Way : uint8_t { utf8, line_drawing, ascii };
    struct Spelling {
        Way way = Way::ascii;
        char c = '?';
    };
    std::array<Spelling, 256> spellings_;
    std::string acs_on_, acs_off_;
};

}  // namespace pc::display
