// The terminal display's key decoder: bytes from the terminal to BIOS keys.
#include "pc/terminal/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pc::BiosKey;
using pc::display::kEscapeWaitNs;
using pc::display::KeyDecoder;
using pc::display::TermEvent;

// Feeds byte strings to KeyDecoder with made-up clock times and compares the events that come out.
// The table from every_key is run twice, once with each string whole and once cut in two at every
// position, so a row must not depend on how its bytes arrive. The later tests drive the clock by
// hand: they check when a held Escape, an open paste or a sequence that has been given up on is
// settled, and that deadline_ns tells when that is due.
constexpr BiosKey kUp{0, 72}, kDown{0, 80}, kLeft{0, 75}, kRight{0, 77}, kHome{0, 71}, kEnd{0, 79},
    kPgUp{0, 73}, kPgDn{0, 81}, kIns{0, 82}, kDel{0, 83}, kEnter{13, 0x1C}, kEsc{27, 1},
    kTab{9, 0x0F}, kBackspace{8, 0x0E}, kSpace{32, 0x39};
// F1 to F10 have the consecutive scan codes 59 to 68, so f(10) is 68. The run ends there, so n
// must stay within 1 to 10.
constexpr BiosKey f(int n) {
    return {0, static_cast<uint8_t>(58 + n)};
}
// The scan code names the physical key, so it has to be given separately: a and A share 0x1E.
constexpr BiosKey ch(char c, uint8_t scan) {
    return {static_cast<uint8_t>(c), scan};
}

// Used only for failure messages. Characters and scan codes are printed in decimal, so Up reads
// key(0,72).
std::string describe(const std::vector<TermEvent>& events) {
    std::string s;
    for (const TermEvent& e : events) {
        if (e.kind == TermEvent::Kind::key)
            s += "key(" + std::to_string(e.key.ch) + "," + std::to_string(e.key.scan) + ") ";
        else if (e.kind != TermEvent::Kind::pointer)
            s += e.kind == TermEvent::Kind::interrupt ? "interrupt " : "suspend ";
        else
            s += "pointer(" + std::to_string(e.column) + "," + std::to_string(e.row) + ") ";
    }
    return s;
}

std::vector<TermEvent> keys(std::initializer_list<BiosKey> list) {
    std::vector<TermEvent> out;
    for (BiosKey k : list) out.push_back({TermEvent::Kind::key, k, 0, 0});
    return out;
}

// Everything `bytes` decode to when they arrive in one read, with any held Escape let go.
std::vector<TermEvent> decode(std::string_view bytes, KeyDecoder decoder = KeyDecoder()) {
    std::vector<TermEvent> out;
    // The decoder is this function's own copy, so the caller's keeps its state and can be used
    // again.
    decoder.feed(bytes, 0, out);
    // The bytes came at time 0, so this is the first moment a held Escape is due. Without it the
    // row of two Escapes would lack its last key.
    decoder.expire(kEscapeWaitNs, out);
    return out;
}

struct Case {
    const char* what;
    std::string bytes;
    std::vector<TermEvent> want;
};

// A hex escape in a literal takes in every hex digit after it, so the literals are split before
// such a character: \x1b followed directly by 1 would be read as one number.
std::vector<Case> every_key() {
    // Mouse positions come out counted from 0. The SGR report 35;10;5 gives column 9, row 4; the
    // X10 report sends each coordinate as one byte, 33 above the result, so bytes 42 and 37 give
    // the same cell. In a paste, Escape and the control characters are dropped and CR LF yields no
    // Enter, so a pasted \x1b[A is just the characters [ and A.
    return {
        {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", keys({kUp, kDown, kRight, kLeft})},
        {"application arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", keys({kUp, kDown, kRight, kLeft})},
        {"xterm Home End", "\x1b[H\x1b[F\x1bOH\x1bOF", keys({kHome, kEnd, kHome, kEnd})},
        {"VT220 and Linux Home End", "\x1b[1~\x1b[4~", keys({kHome, kEnd})},
        {"rxvt Home End", "\x1b[7~\x1b[8~", keys({kHome, kEnd})},
        {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", keys({kIns, kDel, kPgUp, kPgDn})},
        {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", keys({f(1), f(2), f(3), f(4)})},
        {"VT F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", keys({f(1), f(2), f(3), f(4)})},
        {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         keys({f(1), f(2), f(3), f(4), f(5)})},
        {"F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         keys({f(5), f(6), f(7), f(8), f(9), f(10)})},
        {"modified keys are the key", "\x1b[1;5A\x1b[3;2~\x1b[1;2P\x1b[1;3H",
         keys({kUp, kDel, f(1), kHome})},
        {"Tab, Enter (CR and LF), Space", "\t\r\n ", keys({kTab, kEnter, kEnter, kSpace})},
        {"Backspace as DEL and as BS", "\x7f\x08", keys({kBackspace, kBackspace})},
        {"shift-Tab", "\x1b[Z", keys({{0, 0x0F}})},
        {"characters", "aA1~", keys({ch('a', 0x1E), ch('A', 0x1E), ch('1', 0x02), ch('~', 0x29)})},
        {"Ctrl letters", "\x01\x18", keys({{1, 0x1E}, {24, 0x2D}})},
        {"keypad in application mode", "\x1bOM\x1bOp\x1bOk",
         keys({kEnter, ch('0', 0x0B), ch('+', 0x0D)})},
        {"UTF-8 to code page 437", "\xc3\xa9\xc2\xbd\xe2\x96\x88",
         keys({{0x82, 0}, {0xAB, 0}, {0xDB, 0}})},
        {"UTF-8 the PC lacks is dropped",
         "\xe2\x82\xac"
         "b",
         keys({ch('b', 0x30)})},
        {"a letter the PC lacks types the nearest it has",
         "\xc5\x81\xc3\xb3"
         "d\xc5\xba",
         keys({ch('L', 0x26), {0xA2, 0}, ch('d', 0x20), ch('z', 0x2C)})},
        {"invalid UTF-8 is dropped",
         "\x80\xc3(\xc0\xaf"
         "c",
         keys({ch('(', 0x0A), ch('c', 0x2E)})},
        {"Alt and a letter", "\x1bx", keys({{0, 0x2D}})},
        {"two Escapes", "\x1b\x1b", keys({kEsc, kEsc})},
        {"Escape before a non-letter",
         "\x1b"
         "1",
         keys({kEsc, ch('1', 0x02)})},
        {"unknown sequences are swallowed whole",
         "\x1b[99~\x1b[?1;2c\x1b[>0;95;0c\x1b[1;5X\x1bOz\x1b[[Z\x1b[Iz", keys({ch('z', 0x2C)})},
        {"an over-long sequence is swallowed to its end", "\x1b[" + std::string(100, '1') + "Aq",
         keys({ch('q', 0x10)})},
        {"an over-long SS3 sequence is swallowed to its end",
         "\x1bO" + std::string(100, '1') + "Pq", keys({ch('q', 0x10)})},
        {"a late answer to the kitty graphics question is dropped", "\x1b_Gi=31;OK\x1b\\z",
         keys({ch('z', 0x2C)})},
        {"interrupt and suspend characters, typed and pasted",
         "\x03\x1a\x1b[200~\x03\x1a\x1b[201~",
         {{TermEvent::Kind::interrupt, {}, 0, 0}, {TermEvent::Kind::suspend, {}, 0, 0}}},
        {"SGR mouse report",
         "\x1b[<35;10;5M\x1b[<0;1;1m",
         {{TermEvent::Kind::pointer, {}, 9, 4}, {TermEvent::Kind::pointer, {}, 0, 0}}},
        {"X10 mouse report",
         std::string("\x1b[M") + char(32 + 3) + char(33 + 9) + char(33 + 4),
         {{TermEvent::Kind::pointer, {}, 9, 4}}},
        {"bracketed paste is plain characters", "\x1b[200~a\x1b[A\r\n\x1b\xc3\xa9\x1b[201~\x1b[A",
         keys({ch('a', 0x1E), ch('[', 0x1A), ch('A', 0x1E), {0x82, 0}, kUp})},
    };
}

TEST(TerminalKeys, EveryKeyInEveryVariant) {
    for (const Case& c : every_key())
        EXPECT_EQ(decode(c.bytes), c.want) << c.what << ": got " << describe(decode(c.bytes));
}

TEST(TerminalKeys, SequencesSplitAcrossReads) {
    for (const Case& c : every_key()) {
        // Cuts run from 1 to one short of the length, so neither read is empty. Some fall inside a
        // UTF-8 character or inside the marker that ends a paste.
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            KeyDecoder d;
            std::vector<TermEvent> out;
            d.feed(std::string_view(c.bytes).substr(0, cut), 0, out);
            // Half the wait has passed, so whatever the first read left unfinished is still held
            // and must join up with these bytes.
            d.feed(std::string_view(c.bytes).substr(cut), kEscapeWaitNs / 2, out);
            // A full wait after the second read, not the first, because an Escape that arrived in
            // the second read is held from then.
            d.expire(kEscapeWaitNs / 2 + kEscapeWaitNs, out);
            EXPECT_EQ(out, c.want) << c.what << " cut at " << cut << ": got " << describe(out);
        }
    }
}

TEST(TerminalKeys, LoneEscapeAfterTheWait) {
    KeyDecoder d;
    std::vector<TermEvent> out;
    d.feed("\x1b", 1000, out);
    EXPECT_TRUE(out.empty());
    // The deadline counts from the time passed to feed, not from zero.
    ASSERT_EQ(d.deadline_ns(), 1000 + kEscapeWaitNs);
    // One nanosecond early must release nothing; the deadline itself, below, is already late
    // enough.
    d.expire(1000 + kEscapeWaitNs - 1, out);
    EXPECT_TRUE(out.empty()) << "an Escape let go too early may be the start of a sequence";
    d.expire(1000 + kEscapeWaitNs, out);
    EXPECT_EQ(out, keys({kEsc}));
    // With nothing held there is no deadline, so a caller has nothing to wake up for.
    EXPECT_FALSE(d.deadline_ns());
    // The rest of a sequence that was cut off after the wait starts nothing.
    out.clear();
    d.feed("\x1b[1;", 0, out);
    d.expire(kEscapeWaitNs, out);
    // Joined to the bytes before it this would be \x1b[1;5A, a modified Up. Those were dropped
    // when the wait ran out, so 5 and A count as typed.
    d.feed("5Ab", 2 * kEscapeWaitNs, out);
    EXPECT_EQ(out, keys({ch('5', 0x06), ch('A', 0x1E), ch('b', 0x30)})) << describe(out);
}

// A terminal that never sends the closing marker must not leave the decoder in paste mode, where
// the last \x1b[A would give the characters [ and A instead of Up.
TEST(TerminalKeys, PasteWithoutItsEndStopsAfterSilence) {
    KeyDecoder d;
    std::vector<TermEvent> out;
    d.feed("\x1b[200~ab", 0, out);
    d.expire(pc::display::kPasteQuietNs, out);
    d.feed("\x1b[A", pc::display::kPasteQuietNs, out);
    EXPECT_EQ(out, keys({ch('a', 0x1E), ch('b', 0x30), kUp})) << describe(out);
}

// An empty later means that the first read alone must already have produced the events.
TEST(TerminalKeys, WhatIsGivenUpOnEndsAtTheQuietTimeAndNeverHoldsBackCtrlC) {
    const TermEvent interrupt{TermEvent::Kind::interrupt, {}, 0, 0};
    const struct {
        const char* what;
        std::string first, later;
        std::vector<TermEvent> want;
    } cases[] = {
        {"an over-long unfinished CSI", "\x1b[" + std::string(40, '1'), "q", keys({ch('q', 0x10)})},
        {"an over-long unfinished SS3", "\x1bO" + std::string(40, '1'), "q", keys({ch('q', 0x10)})},
        {"an over-long unfinished APC", "\x1b_" + std::string(600, 'x'), "q",
         keys({ch('q', 0x10)})},
        {"Ctrl-C after an over-long APC", "\x1b_" + std::string(600, 'x'), "\x03", {interrupt}},
        {"Ctrl-C in an over-long APC", "\x1b_" + std::string(600, 'x') + "\x03", "", {interrupt}},
        {"Ctrl-C in a short APC", "\x1b_Gi=1\x03", "", {interrupt}},
        {"Ctrl-C in an over-long CSI", "\x1b[" + std::string(40, '1') + "\x03", "", {interrupt}},
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        std::vector<TermEvent> out;
        d.feed(c.first, 0, out);
        // No expire call comes before this check: Ctrl-C has to get out of an unfinished sequence
        // during the feed that brings it.
        if (c.later.empty()) {
            EXPECT_EQ(out, c.want) << c.what << ": at once, got " << describe(out);
            continue;
        }
        // A sequence too long to keep still has a deadline. Until then its remaining bytes are
        // swallowed, as every_key shows with the A that ends an over-long CSI.
        ASSERT_EQ(d.deadline_ns(), kEscapeWaitNs) << c.what;
        // Were the old sequence not settled first, q would be swallowed as part of it.
        d.feed(c.later, kEscapeWaitNs, out);  // bytes after the quiet time settle it first
        EXPECT_EQ(out, c.want) << c.what << ": got " << describe(out);
        EXPECT_FALSE(d.deadline_ns()) << c.what;
    }
}

// Strings given to the constructor win over the built-in reading, by which Escape and a letter
// mean Alt, as \x1bx does in every_key. They add to the built-in strings rather than replace them,
// so \x1b[A is still Up.
TEST(TerminalKeys, TheTerminalsOwnStringsComeFirst) {
    // A terminal whose Up is ESC A (as VT52 has it) and whose F10 is unusual.
    KeyDecoder d({{"\x1b"
                   "A",
                   kUp},
                  {"\x1b[34~", f(10)}});
    EXPECT_EQ(decode("\x1b"
                     "A\x1b[34~\x1b[A",
                     d),
              keys({kUp, f(10), kUp}));
}

}  // namespace
