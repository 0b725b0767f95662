// Code page 437 and Unicode: the PC's glyphs, and what a script or a host key types.
#include "pc/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(Cp437, GlyphsAreThePcsAndReadBack) {
    struct Case {
        uint8_t code;
        char32_t glyph;
    } cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x0A, U'\u25D9'}, {0x1B, U'\u2190'},
        {'A', U'A'},       {0x7F, U'\u2302'}, {0x82, U'\u00E9'}, {0xB0, U'\u2591'},
        {0xC9, U'\u2554'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::cp437_to_unicode(c.code), c.glyph) << int(c.code);
    // Every glyph but code 0's (a space) names its own code.
    for (int code = 0x20; code <= 0xFF; ++code)
        EXPECT_EQ(pc::unicode_to_cp437(pc::cp437_to_unicode(static_cast<uint8_t>(code))), code)
            << code;
    for (int code = 1; code < 0x20; ++code)
        EXPECT_EQ(pc::unicode_to_cp437(pc::cp437_to_unicode(static_cast<uint8_t>(code))), code)
            << code;
    // Control characters are what a keyboard types; what the PC lacks has no code.
    EXPECT_EQ(pc::unicode_to_cp437(U'\t'), 9);
    EXPECT_EQ(pc::unicode_to_cp437(U'\r'), 13);
    EXPECT_EQ(pc::unicode_to_cp437(U'\u20AC'), std::nullopt);
    EXPECT_EQ(pc::unicode_to_cp437(U'\U0001F600'), std::nullopt);
}

TEST(Cp437, NearestIsThePcsOwnElseTheBareLetter) {
    struct Case {
        char32_t c;
        std::optional<uint8_t> code;
    } cases[] = {
        {U'a', 'a'},
        {U'\u00F3', 0xA2},
        {U'\u00E9', 0x82},  // the PC has them
        {U'\u0141', 'L'},
        {U'\u017A', 'z'},
        {U'\u1EA7', 'a'},  // Ł ź ầ
        {U'\u00D8', 'O'},
        {U'\u0131', 'i'},
        {U'\u1EF9', 'y'},  // Ø ı ỹ
        {U'\u2019', '\''},
        {U'\u201C', '"'},
        {U'\u2013', '-'},
        {U'\u20AC', std::nullopt},
        {U'\u4E2D', std::nullopt},
        {U'\u0301', std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::nearest_cp437(c.c), c.code) << uint32_t(c.c);
}

TEST(Cp437, Utf8TakesOneToFourBytes) {
    struct Case {
        char32_t c;
        std::string utf8;
    } cases[] = {
        {U'A', "A"},
        {U'\u00E9', "\xC3\xA9"},
        {U'\u2554', "\xE2\x95\x94"},
        {U'\U0001F600', "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        std::string out = "<";
        pc::append_utf8(out, c.c);
        EXPECT_EQ(out, "<" + c.utf8) << uint32_t(c.c);
        EXPECT_EQ(pc::decode_utf8("<" + c.utf8), std::u32string(U"<") + c.c) << uint32_t(c.c);
    }
}

TEST(Cp437, Utf8ThatIsNotIsRefused) {
    for (const char* bad : {"\x80", "A\xC3", "\xC3(", "\xC1\x93" /* an overlong S */,
                            "\xE0\x80\xAF" /* an overlong / */, "\xED\xA0\x80" /* a surrogate */,
                            "\xF4\x90\x80\x80" /* past U+10FFFF */, "\xFF"}) {
        EXPECT_EQ(pc::decode_utf8(bad), std::nullopt) << bad;
    }
}

TEST(Cp437, TextScreenIsTwentyFiveLinesOfGlyphs) {
    std::array<uint8_t, 80 * 25 * 2> cells{};  // characters 0: spaces
    cells[0] = 0xC9;
    cells[1] = 0x1F;  // attributes are not text
    cells[2] = 'x';
    cells[(24 * 80 + 79) * 2] = 0x01;
    const std::string text = pc::text_screen_utf8(cells.data());
    const std::string blank(80, ' ');
    std::string expected = "\xE2\x95\x94x" + std::string(78, ' ') + "\n";
    for (int row = 1; row < 24; ++row) expected += blank + "\n";
    expected += std::string(79, ' ') + "\xE2\x98\xBA\n";
    EXPECT_EQ(text, expected);
}

}  // namespace
