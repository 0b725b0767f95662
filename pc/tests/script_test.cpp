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
    ASSERT_EQ(s.commands.size(), 5u);
    EXPECT_EQ(s.commands[0].kind, Kind::keys);
    EXPECT_EQ(s.commands[0].keys,
              (std::vector<pc::BiosKey>{
                  {13, 0x1C}, {27, 1}, {0, 68}, {'a', 0x1E}, {'A', 0x1E}, {0, 0x48}}));
    EXPECT_EQ(s.commands[0].line, 2);
    std::vector<uint8_t> chars;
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
    const Case cases[] = {
        {"jump 3", "line 1: unknown command \"jump\""},
        {"key Enter\nkey Foo", "line 2: unknown key name \"Foo\""},
        {"key", "line 1: \"key\" needs at least one key name"},
        {"idle", "line 1: \"idle\" takes one number"},
        {"wait -5", "line 1: \"-5\" is not a number"},
        {"wait 99999999999", "line 1: \"99999999999\" is not a number"},
        {"text \"open", "line 1: the string has no closing quote"},
        {"text abc", "line 1: \"text\" takes one quoted string"},
        {"text \"\xE2\x82\"", "line 1: the text is not valid UTF-8"},
        {"text \"\xE2\x82\xAC\"",
         "line 1: the text holds a character that code page 437 does not have"},
        {"dump ../x", "line 1: \"dump\" takes one name of letters, digits, '_', '-' and '.'"},
        {"key ch=300 scan=1",
         "line 1: a raw key is written ch=N scan=M, with N and M from 0 to 255"},
        {"key ch=1", "line 1: a raw key is written ch=N scan=M, with N and M from 0 to 255"},
    };
    for (const Case& c : cases) {
        pc::Script s;
        std::string error;
        EXPECT_FALSE(pc::parse_script(c.text, s, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(s.commands.empty());
    }
}

}  // namespace
