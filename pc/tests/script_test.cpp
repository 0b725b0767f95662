// The input-script language.
#include "pc/script.h"

#include <gtest/gtest.h>

namespace {

using Kind = pc::ScriptCommand::Kind;

TEST(Script, ParsesEveryCommand) {
    pc::Script s;
    std::string error;
    ASSERT_TRUE(
        pc::parse_script("# a comment\n"
                         "key Enter esc F10 a A ch=0 scan=0x48\r\n"
                         "\n"
                         "text \"Hé \\\"q\\\" \\\\\"  # trailing comment\n"
                         "idle 3\n"
                         "wait 250\n"
                         "dump after-menu.1\n",
                         s, error))
        << error;
    // Stops the test here if the count is wrong, because the lines below index the commands.
    ASSERT_EQ(s.commands.size(), 5u);
    EXPECT_EQ(s.commands[0].kind, Kind::keys);
    // "a" and "A" share a scan code and differ only in the character. F10 has character 0. The ch=
    // and scan= words together make one key, hex is accepted, and the carriage return ending the
    // line adds nothing.
    EXPECT_EQ(s.commands[0].keys,
              (std::vector<pc::BiosKey>{
                  {13, 0x1C}, {27, 1}, {0, 68}, {'a', 0x1E}, {'A', 0x1E}, {0, 0x48}}));
    EXPECT_EQ(s.commands[0].line, 2);
    std::vector<uint8_t> chars;
    // Only the characters are compared. The two UTF-8 bytes of é become the single code page 437
    // byte 0x82, the escapes lose their backslash, and the comment after the closing quote is
    // dropped.
    for (auto k : s.commands[1].keys) chars.push_back(k.ch);
    EXPECT_EQ(chars, (std::vector<uint8_t>{'H', 0x82, ' ', '"', 'q', '"', ' ', '\\'}));
    EXPECT_EQ(s.commands[2].kind, Kind::idle);
    EXPECT_EQ(s.commands[2].count, 3u);
    EXPECT_EQ(s.commands[3].kind, Kind::wait);
    EXPECT_EQ(s.commands[3].count, 250u);
    EXPECT_EQ(s.commands[4].name, "after-menu.1");
    EXPECT_EQ(s.commands[4].line, 7);
}

TEST(Script, BadLinesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Messages are compared whole, so a change of wording must be made here too. The limit of
    // 252000 polls is one hour at 70 a second. 4294967295 still parses as a number and meets that
    // limit, while 99999999999 is refused as no number. E2 82 is a three-byte character cut short;
    // with AC it is the euro sign, valid UTF-8 but absent from code page 437.
    const Case cases[] = {
        {"jump 3", "line 1: unknown command \"jump\""},
        {"key Enter\nkey Foo", "line 2: unknown key name \"Foo\""},
        {"key", "line 1: \"key\" needs at least one key name"},
        {"idle", "line 1: \"idle\" takes one number"},
        {"wait -5", "line 1: \"-5\" is not a number"},
        {"wait 99999999999", "line 1: \"99999999999\" is not a number"},
        {"key Enter\nidle 252001", "line 2: \"idle\" takes at most 252000 polls, not \"252001\""},
        {"idle 4294967295", "line 1: \"idle\" takes at most 252000 polls, not \"4294967295\""},
        {"text \"open", "line 1: the string has no closing quote"},
        {"text abc", "line 1: \"text\" takes one quoted string"},
        {"text \"\xE2\x82\"", "line 1: the text is not valid UTF-8"},
        {"text \"\xE2\x82\xAC\"",
         "line 1: the text holds a character that code page 437 does not have"},
        {"dump ../x", "line 1: \"dump\" takes one name of letters, digits, '_', '-' and '.'"},
        {"key ch=300 scan=1",
         "line 1: a raw key is written ch=N scan=M, with N and M from 0 to 255"},
        {"key ch=1", "line 1: a raw key is written ch=N scan=M, with N and M from 0 to 255"},
        {"mouse 640 0 0",
         "line 1: \"mouse\" takes X from 0 to 639, Y from 0 to 199 and BUTTONS from 0 to 7"},
        {"mouse 1 2",
         "line 1: \"mouse\" takes X from 0 to 639, Y from 0 to 199 and BUTTONS from 0 to 7"},
        {"mouse 1 200 0",
         "line 1: \"mouse\" takes X from 0 to 639, Y from 0 to 199 and BUTTONS from 0 to 7"},
    };
    for (const Case& c : cases) {
        pc::Script s;
        std::string error;
        EXPECT_FALSE(pc::parse_script(c.text, s, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A failure leaves no commands at all, even when an earlier line was good, as "key Enter"
        // is in the second case.
        EXPECT_TRUE(s.commands.empty());
    }
}

TEST(Script, MouseTakesThePointerAndItsButtons) {
    pc::Script s;
    std::string error;
    // 639 and 199 are the largest values accepted; the table above refuses 640 and 200. Buttons 5
    // sets bits 0 and 2.
    ASSERT_TRUE(pc::parse_script("mouse 639 199 5\nmouse 0 0 0", s, error)) << error;
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].kind, Kind::mouse);
    EXPECT_EQ(s.commands[0].x, 639);
    EXPECT_EQ(s.commands[0].y, 199);
    EXPECT_EQ(s.commands[0].buttons, 5);
}

// Recordings write keys as script lines; each must read back as the same keys.
TEST(Script, FormattedKeysReadBackAsTheSameKeys) {
    struct Case {
        std::vector<pc::BiosKey> keys;
        const char* line;
    };
    // Several characters typed as a keyboard would become one text line, where "#" needs no raw
    // form because it is inside quotes. A single key, or a run holding a key that is no such
    // character, becomes a key line, with ch= and scan= where a plain name would not read back the
    // same. In the last case text would lose the scan code 0x99, so "b" is written raw as 98 and
    // 153.
    const Case cases[] = {
        {{{13, 0x1C}}, "key Enter"},
        {{{'a', 0x1E}}, "key a"},
        {{{'#', 0x04}}, "key ch=35 scan=4"},  // '#' would start a comment
        {{{'"', 0x28}}, "key ch=34 scan=40"},
        {{{0, 72}, {'x', 0x2D}, {1, 0x1E}}, "key Up x ch=1 scan=30"},
        {{{'H', 0x23}, {'i', 0x17}, {' ', 0x39}, {'"', 0x28}, {'\\', 0x2B}},
         "text \"Hi \\\"\\\\\""},
        {{{0x82, 0}, {'#', 0x04}}, "text \"\xC3\xA9#\""},
        {{{'a', 0x1E}, {'b', 0x99}}, "key a ch=98 scan=153"},  // not as a keyboard types it
    };
    for (const Case& c : cases) {
        const std::string line = pc::format_keys(c.keys);
        EXPECT_EQ(line, c.line);
        pc::Script s;
        std::string error;
        ASSERT_TRUE(pc::parse_script(line, s, error)) << line << ": " << error;
        // However many keys are given, they must come back as one command.
        ASSERT_EQ(s.commands.size(), 1u) << line;
        // Scan codes count here too, so é must read back with scan code 0.
        EXPECT_EQ(s.commands[0].keys, c.keys) << line;
    }
}

}  // namespace
