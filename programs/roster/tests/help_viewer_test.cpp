// The help viewer: reading help files, paging, and a whole run over a screen it gives back.
#include "roster/help_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "machine_helpers.h"
#include "pc/heap.h"
#include "roster/screen.h"

namespace roster {
namespace {

using namespace roster::testing;

// A page is 17 lines and top counts from 1, so the last top is count - 17 + 1, or 1 for shorter
// texts: 24 for 40 lines. PgDn adds 17 and stops there, so 18 gives 24, not 35; PgUp takes 17 off
// and stops at 1.
TEST(HelpPaging, TopAfterKey) {
    struct Case {
        int32_t count, top;
        const char* key;
        int32_t after;
    } cases[] = {
        // Ten lines fit on the page: nothing moves.
        {10, 1, "Down", 1},
        {10, 1, "End", 1},
        {10, 1, "PgDn", 1},
        {0, 1, "End", 1},
        {17, 1, "Down", 1},
        {18, 1, "End", 2},
        // Forty lines: the last page starts at line 24.
        {40, 1, "End", 24},
        {40, 30, "Home", 1},
        {40, 1, "PgDn", 18},
        {40, 18, "PgDn", 24},
        {40, 5, "PgUp", 1},
        {40, 24, "PgUp", 7},
        {40, 1, "Up", 1},
        {40, 1, "Down", 2},
        {40, 24, "Down", 24},
        {40, 7, "Enter", 7},
        {150, 1, "End", 134},
    };
    for (const Case& c : cases) {
        const pc::BiosKey key = pc::testing::key(c.key);
        // A key with a character, such as Enter, is passed as scan code 0 and leaves the top where
        // it is.
        EXPECT_EQ(help_top_after_key(c.top, c.count, key.ch == 0 ? key.scan : 0), c.after)
            << c.count << " lines, top " << c.top << ", " << c.key;
    }
}

class HelpFiles : public ::testing::Test {
  protected:
    void SetUp() override { fresh_machine(); }
    // Binary mode keeps the CR LF pairs and the 0x1A byte as given. The stream is a temporary, so
    // the file is closed before the caller reads it.
    static void put(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    ScratchFolder folder_;
};

TEST_F(HelpFiles, TitleAndBodyLines) {
    const std::string long_line(70, 'L');
    put("T.HLP", "The Title\r\nfirst\r\n\r\n" + long_line + "\r\nlast\r\n\x1Anever shown\r\n");
    // Asked for in lower case although the file is T.HLP: the lookup ignores case. The 70 letters
    // come back as 60, the empty line is kept, and the text ends at the 0x1A.
    HelpText help = read_help_file("t.hlp");
    EXPECT_EQ(help.title, "The Title");
    EXPECT_EQ(help.lines, (std::vector<std::string>{"first", "", std::string(60, 'L'), "last"}));

    put("E.HLP", "\r\nbody\r\n");
    EXPECT_EQ(read_help_file("E.HLP").title, "");
}

TEST_F(HelpFiles, KeepsTheFirst150Lines) {
    std::string text = "Many\r\n";
    for (int i = 1; i <= 160; ++i) text += "line " + std::to_string(i) + "\r\n";
    put("M.HLP", text);
    HelpText help = read_help_file("M.HLP");
    // Stops the test here on a wrong size, since back() on an empty vector is undefined.
    ASSERT_EQ(help.lines.size(), 150u);
    EXPECT_EQ(help.lines.back(), "line 150");
}

TEST_F(HelpFiles, AMissingOrUnreadableFileSaysSo) {
    // A directory has a name that exists but no text to read, so it takes the same path as a
    // missing file.
    std::filesystem::create_directory("DIR.HLP");
    for (const char* name : {"NONE.HLP", "DIR.HLP"}) {
        HelpText help = read_help_file(name);
        EXPECT_EQ(help.title, name);
        EXPECT_EQ(help.lines, (std::vector<std::string>{std::string(kHelpNotFound)}));
    }
}

TEST_F(HelpFiles, ShowHelpGivesBackTheScreenAndTheHeap) {
    std::string text = "Forty\r\n";
    for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\r\n";
    put("AddStud.HLP", text);
    fill_screen(0xB1, 15, 0);
    status_line("the dialog's hint");
    // All 80 x 25 cells, two bytes each, copied after the hint is drawn so that the status line
    // has to come back too.
    std::vector<uint8_t> screen(colour_text(), colour_text() + 4000);
    uint32_t free_before = pc::heap::total_free();
    // Letters, Enter and paging keys are taken; only Escape closes the window.
    type("a Enter End PgUp PgDn Home Up Down Tab F1 Esc");
    show_help(kHelpAddStudent);
    EXPECT_EQ(std::vector<uint8_t>(colour_text(), colour_text() + 4000), screen);
    EXPECT_EQ(pc::heap::total_free(), free_before);
    EXPECT_TRUE(pc::testing::keyboard_empty());
}

}  // namespace
}  // namespace roster
