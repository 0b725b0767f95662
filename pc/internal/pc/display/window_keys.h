// Host keys of the window (SDL key presses and text input) as BIOS (character, scan code) pairs.
#pragma once
#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace pc::display {

// What one key press means to the window.
struct KeyPress {
    enum class Kind {
        Ignored,     // no BIOS key
        Bios,        // `key` goes to the machine
        Text,        // the key types a character, which arrives as text input with `key.scan`
        Fullscreen,  // Alt+Enter
        Screenshot,  // F12
    };
    Kind kind = Kind::Ignored;
    BiosKey key;
};

// The meaning of pressing the physical key `scancode` (`sym` in the host's layout) with the
// modifiers `mod`. Left Alt is the PC's Alt; right Alt stays free for the layout (AltGr).
KeyPress translate_key(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod);

// The BIOS scan code of the physical key (its set-1 code), 0 for keys the PC lacks.
uint8_t bios_scan_code(SDL_Scancode scancode);

// Joins key presses and the text input they type into BIOS keys.
struct KeyTranslator {
    uint8_t text_scan = 0;      // scan code for the next text input
    bool swallow_text = false;  // the last press was a BIOS key: its text (Alt+letter) is not typed

    // A key press (or a host repeat of one).
    KeyPress key_down(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod);
    // Text input in UTF-8: one BIOS key per character code page 437 has.
    std::vector<BiosKey> text(std::string_view utf8);
    // The window lost the keyboard: nothing is held any more.
    void reset() { *this = KeyTranslator{}; }
};

}  // namespace pc::display
