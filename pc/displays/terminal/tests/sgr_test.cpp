// The terminal display's colours: text attributes and RGB colours as SGR sequences.
#include <gtest/gtest.h>

#include <string>

#include "pc/terminal/colour.h"
#include "pc/video.h"

namespace {

using pc::display::append_sgr;
using pc::display::attribute_style;
using pc::display::ColourDepth;

// A null previous style makes append_sgr write the whole style: the sequence opens with the reset
// 0 and then names all that the attribute needs, whatever the terminal showed before.
std::string full_sgr(uint8_t attr, ColourDepth depth, bool mono_adapter = false) {
    std::string out;
    append_sgr(out, nullptr, attribute_style(attr, depth, mono_adapter), depth);
    return out;
}

// Both styles are resolved at the same depth, and handing over the address of the first is what
// makes append_sgr write the difference. The result is empty when the two look alike.
std::string change_sgr(uint8_t from, uint8_t to, ColourDepth depth) {
    std::string out;
    auto a = attribute_style(from, depth), b = attribute_style(to, depth);
    append_sgr(out, &a, b, depth);
    return out;
}

TEST(TerminalSgr, AttributesAtEveryDepth) {
    // Each row gives one attribute and its sequence at five depths. Take 0x1E: background 1
    // (blue), foreground 14 (bright 6, yellow). With 8 colours the brightness becomes bold,
    // "1;33", and with 16 it has its own code, 93; the blue background is 44 in both. Without
    // colour, the rows keep a bright foreground as bold (1) and a background other than black as
    // reverse (7).
    struct Case {
        uint8_t attr;
        const char *ansi8, *ansi16, *indexed256, *rgb, *mono;
    } cases[] = {
        {0x07, "\x1b[0;37;40m", "\x1b[0;37;40m", "\x1b[0;38;5;248;48;5;16m",
         "\x1b[0;38;2;170;170;170;48;2;0;0;0m", "\x1b[0m"},
        {0x0F, "\x1b[0;1;37;40m", "\x1b[0;97;40m", "\x1b[0;38;5;231;48;5;16m",
         "\x1b[0;38;2;255;255;255;48;2;0;0;0m", "\x1b[0;1m"},
        {0x70, "\x1b[0;30;47m", "\x1b[0;30;47m", "\x1b[0;38;5;16;48;5;248m",
         "\x1b[0;38;2;0;0;0;48;2;170;170;170m", "\x1b[0;7m"},
        // PC blue is the terminal's 4, PC red its 1, PC brown its 3 (dark yellow).
        {0x1E, "\x1b[0;1;33;44m", "\x1b[0;93;44m", "\x1b[0;38;5;227;48;5;19m",
         "\x1b[0;38;2;255;255;85;48;2;0;0;170m", "\x1b[0;1;7m"},
        {0x64, "\x1b[0;31;43m", "\x1b[0;31;43m", "\x1b[0;38;5;124;48;5;130m",
         "\x1b[0;38;2;170;0;0;48;2;170;85;0m", "\x1b[0;7m"},
        // Bit 7 is a bright background, not blink.
        {0xC9, "\x1b[0;1;5;34;41m", "\x1b[0;94;101m", "\x1b[0;38;5;63;48;5;203m",
         "\x1b[0;38;2;85;85;255;48;2;255;85;85m", "\x1b[0;1;7m"},
    };
    for (const Case& c : cases) {
        // The cast to int is needed for the message: a uint8_t would be streamed as a character,
        // not as a hex number.
        SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << int(c.attr));
        EXPECT_EQ(full_sgr(c.attr, ColourDepth::ansi8), c.ansi8);
        EXPECT_EQ(full_sgr(c.attr, ColourDepth::ansi16), c.ansi16);
        EXPECT_EQ(full_sgr(c.attr, ColourDepth::indexed256), c.indexed256);
        EXPECT_EQ(full_sgr(c.attr, ColourDepth::rgb), c.rgb);
        EXPECT_EQ(full_sgr(c.attr, ColourDepth::mono), c.mono);
    }
}

TEST(TerminalSgr, ChangesSendOnlyWhatDiffers) {
    // No difference has to give no bytes at all, not an empty "\x1b[m", which a terminal takes as
    // a full reset.
    EXPECT_EQ(change_sgr(0x07, 0x07, ColourDepth::ansi16), "");
    EXPECT_EQ(change_sgr(0x07, 0x0F, ColourDepth::ansi16), "\x1b[97m");
    EXPECT_EQ(change_sgr(0x07, 0x70, ColourDepth::indexed256), "\x1b[38;5;16;48;5;248m");
    // Bold cannot be switched off alone everywhere: a reset and all colours again.
    EXPECT_EQ(change_sgr(0x0F, 0x07, ColourDepth::ansi8), "\x1b[0;37;40m");
    // Both attributes are bright, so at this depth both are bold and no reset is due: only the
    // foreground goes from 37 to 33.
    EXPECT_EQ(change_sgr(0x0F, 0x0E, ColourDepth::ansi8), "\x1b[33m");
}

TEST(TerminalSgr, MonochromeAdapterAttributes) {
    // With the monochrome adapter, the low attribute bits no longer choose a colour: 1 means
    // underlined, so 0x01 gives "4" with the normal 37 on 40 instead of blue.
    EXPECT_EQ(full_sgr(0x07, ColourDepth::ansi16, true), "\x1b[0;37;40m");
    EXPECT_EQ(full_sgr(0x01, ColourDepth::ansi16, true), "\x1b[0;4;37;40m");
    // 0x09 is the underlined 0x01 plus the intensity bit 8, hence both 4 and the bright 97.
    EXPECT_EQ(full_sgr(0x09, ColourDepth::ansi16, true), "\x1b[0;4;97;40m");
    EXPECT_EQ(full_sgr(0x70, ColourDepth::ansi16, true), "\x1b[0;30;47m");
    // Black on black keeps the text hidden, so 0x00 must not fall back to the normal 37.
    EXPECT_EQ(full_sgr(0x00, ColourDepth::ansi16, true), "\x1b[0;30;40m");
    EXPECT_EQ(full_sgr(0x0F, ColourDepth::ansi16, true), "\x1b[0;97;40m");
}

TEST(TerminalSgr, DepthChosenFromTerminfoColortermAndNoColor) {
    using pc::display::ColourClues;
    // The rows with 8 colours show that the count alone does not decide: "xterm" gets 16 colours,
    // "linux" only 8, and "truecolor" lifts the same xterm to RGB. In the last row no_color wins
    // over every other clue.
    struct Case {
        ColourClues clues;
        ColourDepth want;
    } cases[] = {
        {{256, false, "xterm-256color", ""}, ColourDepth::indexed256},
        {{8, false, "xterm", ""}, ColourDepth::ansi16},
        {{16, false, "xterm-16color", ""}, ColourDepth::ansi16},
        {{8, false, "linux", ""}, ColourDepth::ansi8},
        {{8, false, "xterm", "truecolor"}, ColourDepth::rgb},
        {{256, false, "tmux-256color", "24bit"}, ColourDepth::rgb},
        {{256, true, "xterm-direct", ""}, ColourDepth::rgb},  // terminfo's RGB or Tc
        {{0, false, "vt100", ""}, ColourDepth::mono},
        {{256, true, "xterm-256color", "truecolor", true}, ColourDepth::mono},  // NO_COLOR
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc::display::choose_depth(c.clues), c.want)
            << c.clues.term << " " << c.clues.colorterm << " " << c.clues.no_color;
}

TEST(TerminalSgr, RgbToTheNearestTerminalColour) {
    using pc::display::ink_for_rgb;
    // The DAC's levels are 6 bits wide, 0 to 63. A plain shift by two would turn 63 into 252, so
    // white would fall short of 255.
    EXPECT_EQ(pc::widen_dac(63), 255);
    EXPECT_EQ(pc::widen_dac(42), 170);
    EXPECT_EQ(pc::widen_dac(1), 4);
    // The grey ramp is nearer than the cube for mid greys; saturated colours land in the cube.
    EXPECT_EQ(ink_for_rgb({128, 128, 128}, ColourDepth::indexed256), 244u);
    // The colour cube starts at 16 and has six steps a channel, red weighing 36: 16 + 5 * 36 =
    // 196. The 244 above is step 12 of the grey ramp, 8 + 12 * 10 = 128.
    EXPECT_EQ(ink_for_rgb({255, 0, 0}, ColourDepth::indexed256), 196u);
    EXPECT_EQ(ink_for_rgb({0x12, 0x34, 0x56}, ColourDepth::rgb), 0x123456u);
    // With 16 colours, the nearest VGA colour in the terminal's order: brown is 3, light blue 12.
    EXPECT_EQ(ink_for_rgb({160, 80, 10}, ColourDepth::ansi16), 3u);
    // Light blue is 9 on the PC. The terminal's order swaps the red and blue bits, so 8 + 1
    // becomes 8 + 4 = 12.
    EXPECT_EQ(ink_for_rgb({90, 90, 250}, ColourDepth::ansi16), 12u);
}

}  // namespace
