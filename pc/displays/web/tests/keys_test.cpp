// Browser key presses to BIOS keys in the web display.
#include "pc/web/keys.h"

#include <gtest/gtest.h>

namespace {

using pc::BiosKey;
using pc::display::web_key;
using pc::display::WebKeyEvent;

TEST(WebKeys, KeysWithTheirModifiers) {
    // The values are single bits so that a case can hold several, as AltGr | Ctrl | Alt, which is
    // how some browsers report AltGr.
    enum Mod { None = 0, Shift = 1, Ctrl = 2, Alt = 4, AltGr = 8 };
    // `code` is the key's place and `key` its meaning in the layout, and the cases set the two
    // against each other: "Numpad8" is the cursor key when `key` is "ArrowUp" and the digit when
    // it is "8", with scan code 0x48 both times.
    const struct {
        const char* code;
        const char* key;
        // 0 where the key types nothing. It is a whole code point, so 'é' is one value here and
        // becomes the single byte 0x82 of code page 437 in the result.
        char32_t character;
        int mods;
        // The pair is character, then scan code. A character of 0 is still a key, as F1 is {0,
        // 0x3B}, whereas nullopt means that the press gives the program nothing.
        std::optional<BiosKey> bios;
    } cases[] = {
        {"Enter", "Enter", 0, None, BiosKey{13, 0x1C}},
        {"NumpadEnter", "Enter", 0, Ctrl, BiosKey{10, 0x1C}},
        {"Escape", "Escape", 0, None, BiosKey{27, 0x01}},
        {"Backspace", "Backspace", 0, None, BiosKey{8, 0x0E}},
        {"Backspace", "Backspace", 0, Ctrl, BiosKey{127, 0x0E}},
        {"Tab", "Tab", 0, None, BiosKey{9, 0x0F}},
        {"Tab", "Tab", 0, Shift, BiosKey{0, 0x0F}},
        {"F1", "F1", 0, None, BiosKey{0, 0x3B}},
        {"F5", "F5", 0, None, BiosKey{0, 0x3F}},
        {"F10", "F10", 0, Alt, BiosKey{0, 0x71}},
        {"F4", "F4", 0, Ctrl, BiosKey{0, 0x61}},
        {"F1", "F1", 0, Shift, BiosKey{0, 0x54}},
        {"F12", "F12", 0, None, std::nullopt},  // the browser's developer tools
        {"ArrowUp", "ArrowUp", 0, None, BiosKey{0, 0x48}},
        {"ArrowLeft", "ArrowLeft", 0, Ctrl, BiosKey{0, 0x73}},
        {"PageDown", "PageDown", 0, None, BiosKey{0, 0x51}},
        {"PageUp", "PageUp", 0, None, BiosKey{0, 0x49}},
        {"Home", "Home", 0, None, BiosKey{0, 0x47}},
        {"End", "End", 0, None, BiosKey{0, 0x4F}},
        {"Insert", "Insert", 0, None, BiosKey{0, 0x52}},
        {"Delete", "Delete", 0, None, BiosKey{0, 0x53}},
        // The keypad without Num Lock is the cursor keys, with it the digits.
        {"Numpad8", "ArrowUp", 0, None, BiosKey{0, 0x48}},
        {"Numpad8", "8", U'8', None, BiosKey{'8', 0x48}},
        {"Numpad5", "Clear", 0, None, std::nullopt},
        // Typing keys give the layout's character with the key's scan code.
        {"KeyA", "a", U'a', None, BiosKey{'a', 0x1E}},
        {"KeyA", "A", U'A', Shift, BiosKey{'A', 0x1E}},
        {"Space", " ", U' ', None, BiosKey{' ', 0x39}},
        {"Digit2", "é", U'é', None, BiosKey{0x82, 0x03}},
        {"KeyE", "€", U'€', AltGr | Ctrl | Alt, std::nullopt},        // not in code page 437
        {"KeyL", "Ł", U'Ł', AltGr | Ctrl | Alt, BiosKey{'L', 0x26}},  // the nearest letter
        {"KeyQ", "@", U'@', AltGr, BiosKey{'@', 0x10}},
        // Ctrl gives control characters by the layout's letter, Alt the key's scan code.
        {"KeyC", "c", U'c', Ctrl, BiosKey{3, 0x2E}},
        {"KeyQ", "a", U'a', Ctrl, BiosKey{1, 0x10}},  // AZERTY's A
        {"Digit2", "2", U'2', Ctrl, BiosKey{0, 0x03}},
        {"KeyX", "x", U'x', Alt, BiosKey{0, 0x2D}},
        {"Digit1", "1", U'1', Alt, BiosKey{0, 0x78}},
        {"Equal", "=", U'=', Alt, BiosKey{0, 0x83}},
        {"Period", ".", U'.', Ctrl, std::nullopt},
        {"ShiftLeft", "Shift", 0, Shift, std::nullopt},
        {"ControlLeft", "Control", 0, Ctrl, std::nullopt},
    };
    for (const auto& c : cases) {
        // The fields are set by position, so they must stay in the order WebKeyEvent declares
        // them: shift, ctrl, alt, alt_graph. Swapping two of the flags would still compile.
        WebKeyEvent e{c.code,
                      c.key,
                      c.character,
                      (c.mods & Shift) != 0,
                      (c.mods & Ctrl) != 0,
                      (c.mods & Alt) != 0,
                      (c.mods & AltGr) != 0};
        const auto got = web_key(e);
        // Whether there is a key at all is compared first, so a press that wrongly gives a key, or
        // none, fails here and names the case.
        EXPECT_EQ(got.has_value(), c.bios.has_value()) << c.code << " " << c.key << " " << c.mods;
        // Both sides must hold a value before they are dereferenced; a mismatch has been reported
        // just above, and the loop goes on to the next case.
        if (got && c.bios) {
            // The character and scan code are printed as numbers, since many of them, such as 27
            // or 0, would not be readable as characters.
            EXPECT_EQ(*got, *c.bios) << c.code << " " << c.key << " " << c.mods << ": ("
                                     << int(got->ch) << ", " << int(got->scan) << ")";
        }
    }
}

}  // namespace
