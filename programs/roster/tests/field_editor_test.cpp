// The three field editors: keys in, text, insertion position and ending out.
#include <gtest/gtest.h>

#include "machine_helpers.h"
#include "roster/screen.h"

namespace roster {
namespace {

using namespace roster::testing;

// edit_text tells only whether it was cancelled; the other two report an ending code, which can
// also be Up or Down.
enum class Editor { text, nav, digits };

struct Case {
    const char* name;
    Editor editor;
    std::string start;
    // In cells. Typing stops one short of it, at 15 letters for 16 or 8 digits for 9, so the
    // cursor after the text is still inside the field. A starting text may fill the whole width,
    // and then typing adds nothing.
    uint8_t width;
    std::string_view typed;  // characters typed first
    std::string_view keys;   // then these named keys; the last one ends the edit
    std::string text;
    // Counted from 1, so after the five letters of Smith it is 6.
    int pos;  // the insertion position when the ending key came
    uint8_t result;
    // Shown by name, so that test names stay the same from run to run.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// The last row, step by step: End and Backspace make 1234 into 123, Home and Del leave 23 at
// position 1, Right moves to 2, the 9 goes in there to give 293 at position 3, and Down ends the
// edit.
const Case kCases[] = {
    {"typing appends", Editor::text, "", 16, "Smith", "Enter", "Smith", 6, kEditEnter},
    {"a 16th letter is ignored", Editor::text, "", 16, "ABCDEFGHIJKLMNOP", "Enter",
     "ABCDEFGHIJKLMNO", 16, kEditEnter},
    {"a full field takes no insertion but allows deletion", Editor::text, "ABCDEFGHIJKL", 12, "x",
     "Del Enter", "BCDEFGHIJKL", 1, kEditEnter},
    {"insert at Home", Editor::text, "mith", 16, "", "Home S Enter", "Smith", 2, kEditEnter},
    {"Left and Right stop at the ends", Editor::text, "ab", 16, "",
     "Left Right Right Right Right x Enter", "abx", 4, kEditEnter},
    {"Left at 1 stays", Editor::text, "ab", 16, "", "Left Left x Enter", "xab", 2, kEditEnter},
    {"End then Backspace", Editor::text, "abc", 16, "", "End Backspace Enter", "ab", 3, kEditEnter},
    {"Backspace at 1 changes nothing", Editor::text, "abc", 16, "", "Backspace Enter", "abc", 1,
     kEditEnter},
    {"Del at the end changes nothing", Editor::text, "abc", 16, "", "End Del Enter", "abc", 4,
     kEditEnter},
    {"Del in the middle", Editor::text, "abc", 16, "", "Right Del Enter", "ac", 2, kEditEnter},
    {"Escape keeps the edits", Editor::text, "ab", 16, "cd", "Esc", "cdab", 3, kEditEscape},
    {"Tab is inserted", Editor::text, "", 16, "", "Tab Enter", "\t", 2, kEditEnter},
    {"Up and Down do not end edit_text", Editor::text, "", 16, "", "Up Down a Enter", "a", 2,
     kEditEnter},
    {"Up ends edit_text_nav", Editor::nav, "", 16, "ab", "Up", "ab", 3, kEditUp},
    {"Down ends edit_text_nav", Editor::nav, "", 16, "", "Down", "", 1, kEditDown},
    {"Escape in edit_text_nav", Editor::nav, "x", 16, "", "Esc", "x", 1, kEditEscape},
    {"digits only", Editor::digits, "", 9, "12a-3 4.", "Enter", "1234", 5, kEditEnter},
    {"at most 8 digits", Editor::digits, "", 9, "123456789", "Enter", "12345678", 9, kEditEnter},
    {"digits obey the movement keys", Editor::digits, "1234", 9, "",
     "End Backspace Home Del Right 9 Down", "293", 3, kEditDown},
};

class FieldEditors : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override { fresh_machine(); }
};

TEST_P(FieldEditors, KeysGiveTextPositionAndEnding) {
    const Case& c = GetParam();
    // Both parts are queued before the editor is called, because it returns only at an ending key.
    type_text(c.typed);
    type(c.keys);
    std::string text = c.start;
    uint8_t result = 255;
    const uint8_t x = 38, y = 8;
    switch (c.editor) {
        case Editor::text: {
            // The flag is turned into an ending code below, so that one table serves all three
            // editors.
            bool cancelled = false;
            edit_text(text, x, y, c.width, cancelled);
            result = cancelled ? kEditEscape : kEditEnter;
            break;
        }
        case Editor::nav:
            edit_text_nav(text, x, y, c.width, result);
            break;
        case Editor::digits:
            edit_digits(text, x, y, c.width, result);
            break;
    }
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(result, c.result);
    // Position 1 is column x itself: after Smith, position 6 puts the cursor in column 43.
    EXPECT_EQ(cursor(), std::make_pair(x + c.pos - 1, int(y)));
    // The field shows the text in bright white on black; freed cells are blanked.
    std::string shown = text_at(x, y, c.width);
    // The padding is an unsigned subtraction, so no row may expect a text longer than its width.
    EXPECT_EQ(shown, c.text + std::string(c.width - c.text.size(), ' '));
    EXPECT_EQ(attrs_at(x, y, c.width), std::string(c.width, 'f'));
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldEditors, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique: two case names that differ only in punctuation or spaces
                             // would clash after this.
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST(FieldEditor, ClearsTheFieldFirst) {
    fresh_machine();
    fill_screen('#', 7, 1);
    type("Enter");
    std::string text = "ab";
    // Starts true, so the check below proves that Enter clears it.
    bool cancelled = true;
    edit_text(text, 27, 5, 12, cancelled);
    EXPECT_FALSE(cancelled);
    // Reads one cell more on each side of columns 27 to 38, to show that the clearing stops at the
    // field's edges.
    EXPECT_EQ(text_at(26, 5, 14), "#ab          #");
    EXPECT_EQ(attr_at(38, 5), 0x0F);
    EXPECT_EQ(attr_at(39, 5), 0x17);
}

}  // namespace
}  // namespace roster
