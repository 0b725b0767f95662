// Host keys of the window (SDL key presses and text input) as BIOS (character, scan code) pairs.
#pragma once
#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/display/host_key.h"
#include "pc/keyboard.h"
#include "pc/window/options.h"

namespace pc::display {

// What one key press means to the window.
struct KeyPress {
    enum class Kind {
        Ignored,  // no BIOS key
        Bios,     // `key` goes to the machine
        Text,     // the key types a character, which arrives as text input with `key.scan`
        // Host keys, as the settings name them (by default):
        Fullscreen,  // Alt+Enter
        Screenshot,  // F12
        Capture,     // Shift+F12
        Pause,       // Pause
        Slower,      // Ctrl+F11
        Faster,      // Ctrl+F12
        CopyText,    // Ctrl+Insert
    };
    Kind kind = Kind::Ignored;
    BiosKey key;
};

// The meaning of pressing the physical key `scancode` (`sym` in the host's layout) with the
// modifiers `mod`, the host keys of `keys` first. Left Alt is the PC's Alt; right Alt stays free
// for the layout (AltGr).
KeyPress translate_key(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod,
                       const Options& keys = {});

// True when the press is the host key `key`: its key with exactly its modifiers (either Alt
// for Alt).
bool is_host_key(const HostKey& key, SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod);

// Decodes one UTF-8 character at `pos` of `s` (not past its end), moving past it; nullopt for a
// malformed sequence.
std::optional<char32_t> next_utf8(std::string_view s, size_t& pos);

// The BIOS scan code of the physical key (its set-1 code), 0 for keys the PC lacks.
uint8_t bios_scan_code(SDL_Scancode scancode);

// Joins key presses and the text input they type into BIOS keys. SDL sends a key's text right
// after its press, before its release; text that comes on its own (from an input method, a
// compose key, an on-screen keyboard) is typed all the same, with the scan code of the key held
// if one is, else none.
struct KeyTranslator {
    Options keys;               // the host keys
    uint8_t text_scan = 0;      // scan code of the key held, for its text
    bool swallow_text = false;  // the press just handled was a BIOS key: the one text event
                                // that follows it is the key's own (Alt+X's x), not typed

    // A key press (or a host repeat of one).
    KeyPress key_down(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod);
    // Text input in UTF-8: one BIOS key per character code page 437 has.
    std::vector<BiosKey> text(std::string_view utf8);
    // A key's release: no text of the press before it can come any more.
    void key_up() {
        text_scan = 0;
        swallow_text = false;
    }
    // The window lost the keyboard: nothing is held any more.
    void reset() { key_up(); }
};

}  // namespace pc::display
