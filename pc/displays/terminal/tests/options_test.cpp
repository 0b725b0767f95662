// The terminal's rows of the settings, read from the environment.
#include "pc/terminal/options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <utility>

namespace {

using pc::display::TerminalGraphics;
using pc::display::TerminalOptions;

// Sets environment variables, runs the settings reader over the terminal's part alone, and checks
// either the filled TerminalOptions or the exact text of the refusal. options_of clears the
// variables listed here before and after each read, so neither the shell's own values nor an
// earlier case's can show through. A variable used by a new case must be added to this list, or it
// stays set for later ones.
constexpr const char* kVariables[] = {"PC_TERMINAL_GRAPHICS", "ESCDELAY", "PC_KEY_TERMINAL_PAUSE"};

// The options the variables give, or the reader's refusal.
pc::Result<TerminalOptions> options_of(
    std::initializer_list<std::pair<const char*, const char*>> variables) {
    for (const char* v : kVariables) unsetenv(v);
    for (const auto& [name, value] : variables) setenv(name, value, 1);
    TerminalOptions options;
    // The part is bound to options, and read_settings fills them through it. The Settings it
    // returns serve only to tell success from failure.
    const pc::SettingsPart parts[] = {pc::display::terminal_settings(options)};
    const pc::Result<pc::Settings> read = pc::read_settings("", parts);
    // Done before the error return, so a refused value is cleared too.
    for (const char* v : kVariables) unsetenv(v);
    if (!read) return pc::Error{read.error()};
    return options;
}

TEST(TerminalOptions, TheSettingsFillThem) {
    auto o = options_of({});
    ASSERT_TRUE(o) << o.error();
    EXPECT_EQ(o->graphics, TerminalGraphics::best);
    // Unset differs from 0: no ESCDELAY leaves this empty, while "0" below gives a delay of 0.
    EXPECT_FALSE(o->escape_delay_ms);
    EXPECT_EQ(o->pause, (pc::display::HostKey{false, false, false, "F11"}));
    o = options_of({{"PC_TERMINAL_GRAPHICS", "sixel"},
                    {"ESCDELAY", "0"},
                    {"PC_KEY_TERMINAL_PAUSE", "ctrl+p"}});
    ASSERT_TRUE(o) << o.error();
    EXPECT_EQ(o->graphics, TerminalGraphics::sixel);
    EXPECT_EQ(o->escape_delay_ms, 0);
    // Case does not matter in the variable: ctrl+p gives the Ctrl flag and the name P.
    EXPECT_EQ(o->pause, (pc::display::HostKey{true, false, false, "P"}));
    o = options_of({{"PC_TERMINAL_GRAPHICS", "kitty"}, {"ESCDELAY", "10000"}});
    ASSERT_TRUE(o) << o.error();
    EXPECT_EQ(o->graphics, TerminalGraphics::kitty);
    // 10000 is the largest delay accepted; the next test has 10001 refused.
    EXPECT_EQ(o->escape_delay_ms, 10000);
}

// best is what an unset variable gives, yet it is refused as a value.
TEST(TerminalOptions, ABadValueIsRefusedWithWhatItMustBe) {
    const struct {
        std::pair<const char*, const char*> variable;
        const char* message;
    } cases[] = {
        {{"PC_TERMINAL_GRAPHICS", "best"},
         "PC_TERMINAL_GRAPHICS must be blocks, sixel or kitty, not \"best\""},
        {{"ESCDELAY", "10001"},
         "ESCDELAY must be a number of milliseconds up to 10000, not \"10001\""},
        {{"ESCDELAY", "-1"}, "ESCDELAY must be a number of milliseconds up to 10000, not \"-1\""},
        {{"PC_KEY_TERMINAL_PAUSE", "Hyper+P"},
         "PC_KEY_TERMINAL_PAUSE must be a key such as Pause, F12 or Ctrl+Insert, not \"Hyper+P\""},
    };
    for (const auto& c : cases) {
        const auto o = options_of({c.variable});
        ASSERT_FALSE(o) << c.variable.first;
        EXPECT_EQ(o.error(), c.message);
    }
}

}  // namespace
