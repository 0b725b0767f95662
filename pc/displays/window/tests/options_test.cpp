// The window's rows of the settings, read from the environment.
#include "pc/window/options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <utility>

namespace {

using pc::display::HostKey;
using pc::display::Options;
using pc::display::Scaling;

// A variable the window's settings read must be listed here, or a value in the developer's own
// environment would reach the tests and one test's value would stay set for the next.
constexpr const char* kVariables[] = {
    "PC_FULLSCREEN",     "PC_SCALING",     "PC_SCREENSHOT_DIR", "PC_SCREENSHOT_FORMAT",
    "PC_KEY_PAUSE",      "PC_KEY_SLOWER",  "PC_KEY_FASTER",     "PC_KEY_COPY",
    "PC_KEY_SCREENSHOT", "PC_KEY_CAPTURE", "PC_KEY_FULLSCREEN",
};

// The options the variables give, or the reader's refusal.
pc::Result<Options> options_of(
    std::initializer_list<std::pair<const char*, const char*>> variables) {
    // Cleared first, so that a variable not passed in is really unset and its option shows the
    // default.
    for (const char* v : kVariables) unsetenv(v);
    for (const auto& [name, value] : variables) setenv(name, value, 1);
    Options options;
    // The part is tied to `options`, which the read fills in; `read` itself is only looked at for
    // a refusal.
    const pc::SettingsPart parts[] = {pc::display::window_settings(options)};
    const pc::Result<pc::Settings> read = pc::read_settings("", parts);
    // Before the check below, so that a refused read leaves the environment as empty as a good
    // one.
    for (const char* v : kVariables) unsetenv(v);
    if (!read) return pc::Error{read.error()};
    return options;
}

// Each read starts from a fresh Options, so nothing set by the second carries over into the third.
TEST(WindowOptions, TheSettingsFillThem) {
    auto o = options_of({});
    ASSERT_TRUE(o) << o.error();
    EXPECT_FALSE(o->start_fullscreen);
    EXPECT_EQ(o->scaling, Scaling::sharp);
    EXPECT_FALSE(o->screenshot_raw);
    // The flags of a HostKey are Ctrl, Alt and Shift, in that order.
    EXPECT_EQ(o->copy_text, (HostKey{true, false, false, "Insert"}));
    // Host keys are given here in mixed order and case: "shift+ctrl+c" must come out as Ctrl and
    // Shift with the key named "C".
    o = options_of({{"PC_FULLSCREEN", "on"},
                    {"PC_SCALING", "integer"},
                    {"PC_SCREENSHOT_DIR", "/tmp/shots"},
                    {"PC_SCREENSHOT_FORMAT", "raw"},
                    {"PC_KEY_COPY", "shift+ctrl+c"},
                    {"PC_KEY_CAPTURE", "Alt+F1"},
                    {"PC_KEY_FULLSCREEN", "F11"}});
    ASSERT_TRUE(o) << o.error();
    EXPECT_TRUE(o->start_fullscreen);
    EXPECT_EQ(o->scaling, Scaling::integer);
    EXPECT_EQ(o->screenshot_dir, "/tmp/shots");
    EXPECT_TRUE(o->screenshot_raw);
    EXPECT_EQ(o->copy_text, (HostKey{true, false, true, "C"}));
    EXPECT_EQ(o->capture, (HostKey{false, true, false, "F1"}));
    EXPECT_EQ(o->fullscreen, (HostKey{false, false, false, "F11"}));
    EXPECT_EQ(o->pause, (HostKey{false, false, false, "Pause"}));  // the others keep theirs
    // Switches take digits as well as words, and this covers the scaling the reads above leave
    // out.
    o = options_of({{"PC_FULLSCREEN", "0"}, {"PC_SCALING", "nearest"}});
    ASSERT_TRUE(o) << o.error();
    EXPECT_FALSE(o->start_fullscreen);
    EXPECT_EQ(o->scaling, Scaling::nearest);
}

// Messages are compared whole, since they are what the user sees: the variable, the values it
// takes and the refused text as it was typed.
TEST(WindowOptions, ABadValueIsRefusedWithWhatItMustBe) {
    const struct {
        std::pair<const char*, const char*> variable;
        const char* message;
    } cases[] = {
        {{"PC_FULLSCREEN", "maybe"}, "PC_FULLSCREEN must be yes or no, not \"maybe\""},
        {{"PC_SCALING", "blurry"}, "PC_SCALING must be sharp, integer or nearest, not \"blurry\""},
        {{"PC_SCREENSHOT_FORMAT", "jpeg"},
         "PC_SCREENSHOT_FORMAT must be scaled or raw, not \"jpeg\""},
        {{"PC_KEY_PAUSE", "Hyper+P"},
         "PC_KEY_PAUSE must be a key such as Pause, F12 or Ctrl+Insert, not \"Hyper+P\""},
    };
    for (const auto& c : cases) {
        const auto o = options_of({c.variable});
        // Stops the test when a bad value is accepted, as there would be no error to read on the
        // next line.
        ASSERT_FALSE(o) << c.variable.first;
        EXPECT_EQ(o.error(), c.message);
    }
}

}  // namespace
