// Browser key presses as BIOS (character, scan code) pairs, as the window's key map gives them.
#pragma once
#include <optional>
#include <string_view>

#include "pc/keyboard.h"

namespace pc::display {

// One `keydown` event: the physical key (`code`, "KeyA", "ArrowUp", ...), the key's meaning in
// the host's layout (`key`: "a", "Home", ...), the character it types (its one code point, or 0)
// and the modifiers held.
struct WebKeyEvent {
    std::string_view code, key;
    char32_t character = 0;
    bool shift = false, ctrl = false, alt = false;
    bool alt_graph = false;  // AltGr: the layout's third level, which types characters
};

// The BIOS key the press gives; nullopt for keys the PC lacks, modifiers alone, characters code
// page 437 does not have, and F12 (the page leaves it to the browser's developer tools).
std::optional<BiosKey> web_key(const WebKeyEvent& event);

}  // namespace pc::display
