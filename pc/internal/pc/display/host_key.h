// The host keys as the settings name them, which every display that keeps keys for itself
// reads: the window matches them to its key presses, a terminal to the BIOS keys its decoder
// makes.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "pc/keyboard.h"
#include "pc/result.h"

namespace pc::display {

// A host key as the settings name it: modifiers and one key, "Ctrl+F11", "Pause", "Alt+Enter".
struct HostKey {
    bool ctrl = false, alt = false, shift = false;
    std::string key;  // one of the names `parse_host_key` accepts
    bool operator==(const HostKey&) const = default;
};

// "Ctrl+", "Alt+" and "Shift+" in any order before one of F1..F12, Insert, Delete, Home, End,
// PgUp, PgDn, Pause, ScrollLock, Enter, Tab, Space, Backspace, Esc, a letter or a digit (letters
// and names in any case); nullopt for anything else.
std::optional<HostKey> parse_host_key(std::string_view text);

// A host key as a setting takes it: the key, or what a key must be ("must be a key such as ...").
Result<HostKey> host_key_setting(const std::string& text);

// The BIOS key a terminal's key decoder gives for `key`: the function keys with their modifiers,
// and Ctrl with a letter; nullopt for keys a terminal cannot tell apart that way.
std::optional<BiosKey> bios_key_of(const HostKey& key);

}  // namespace pc::display
