// The terminal display's questions at start and the terminal's answers.
#include "pc/terminal/query.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pc::display::take_answers;
using pc::display::TermAnswers;

// Runs take_answers over replies as terminals send them. It removes the answers from the buffer,
// notes them in TermAnswers and returns the other bytes as typed keys, leaving an unfinished
// answer in the buffer for the next call. So the caller must keep both the buffer and the
// TermAnswers between calls.
TEST(TerminalQuery, AnswersOfEachKindOfTerminal) {
    struct Case {
        const char* what;
        std::string bytes;
        bool synchronized, sixel, kitty;
    } cases[] = {
        {"xterm -ti vt340", "\x1b[?63;1;2;4;6;9;15;16;22;28c", false, true, false},
        {"kitty", "\x1b[?2026;2$y\x1b_Gi=31;OK\x1b\\\x1b[?62;c", true, false, true},
        {"a terminal without mode 2026", "\x1b[?2026;0$y\x1b[?1;2c", false, false, false},
        {"tmux", "\x1b[?1;2;4c", false, true, false},
        {"a kitty graphics error", "\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?62c", false, false, false},
    };
    for (const Case& c : cases) {
        std::string bytes = c.bytes;
        TermAnswers a;
        EXPECT_EQ(take_answers(bytes, a), "") << c.what;
        // The reply ending in c completes the answers, and it answers the question sent last.
        EXPECT_TRUE(a.complete) << c.what;
        // Mode 2026 counts as present with state 1 or 2, not with 0.
        EXPECT_EQ(a.synchronized, c.synchronized) << c.what;
        // Sixel is attribute 4 in the reply ending in c: 1;2;4 has it, 1;2 does not.
        EXPECT_EQ(a.sixel, c.sixel) << c.what;
        EXPECT_EQ(a.kitty_graphics, c.kitty) << c.what;
        EXPECT_EQ(bytes, "") << c.what;
    }
}

TEST(TerminalQuery, NoKittyQuestionWhereAnApcStringIsATitle) {
    using pc::display::terminal_questions;
    EXPECT_EQ(terminal_questions("tmux-256color"), "\x1b[?2026$p\x1b[c");
    EXPECT_EQ(terminal_questions("screen"), "\x1b[?2026$p\x1b[c");
    EXPECT_NE(terminal_questions("xterm-kitty").find("\x1b_G"), std::string::npos);
}

TEST(TerminalQuery, KeysTypedMeanwhileAndAnswersInPieces) {
    TermAnswers a;
    std::string bytes = "ab\x1b[A\x1b[?2026;1";
    EXPECT_EQ(take_answers(bytes, a), "ab\x1b[A");
    EXPECT_EQ(bytes, "\x1b[?2026;1") << "the unfinished answer waits";
    bytes += "$y\r\x1b";
    // The Enter is handed over, but the lone Escape after it is held, as it may begin the next
    // answer.
    EXPECT_EQ(take_answers(bytes, a), "\r");
    EXPECT_TRUE(a.synchronized);
    bytes += "[?62;4c";
    EXPECT_EQ(take_answers(bytes, a), "");
    EXPECT_TRUE(a.complete && a.sixel);
    // Garbage that never ends is given back as keys, not held for ever.
    bytes = "\x1b[" + std::string(300, '1');
    // All 302 bytes come back: Escape, the bracket and 300 digits.
    EXPECT_EQ(take_answers(bytes, a).size(), 302u);
}

}  // namespace
