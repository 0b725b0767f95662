// The user's choices for the displays, from the settings: which display, how the terminal shows
// graphics, how the window scales and where its screenshots go, and the host keys the displays
// keep for themselves.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/keyboard.h"

namespace pc::display {

// The display PC_DISPLAY names; automatic when it is unset (see make_display).
enum class Choice : uint8_t { automatic, headless, terminal, window };

// How the terminal display shows mode 13h: best, what the terminal answers it can show (kitty
// graphics, else sixel, else half blocks), or one of them whatever it answers.
enum class TerminalGraphics : uint8_t { best, blocks, sixel, kitty };

// The terminal display's choices.
struct TerminalOptions {
    TerminalGraphics graphics = TerminalGraphics::best;
    std::optional<int> escape_delay_ms;  // the lone-Escape wait, when ESCDELAY sets it
};

enum class Scaling {
    sharp,    // each output pixel the mean of the picture area it covers (AreaScaler), 4:3
    integer,  // whole multiples of 640x480 only, black borders
    nearest,  // each output pixel the nearest source pixel, filling the 4:3 picture
};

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

// The BIOS key a terminal's key decoder gives for `key`: the function keys with their modifiers,
// and Ctrl with a letter; nullopt for keys a terminal cannot tell apart that way.
std::optional<BiosKey> bios_key_of(const HostKey& key);

struct Options {
    bool start_fullscreen = false;
    Scaling scaling = Scaling::sharp;
    std::string screenshot_dir;   // empty: the pictures folder's pc-suite/, else the current one
    bool screenshot_raw = false;  // the indexed picture at its own size instead of 4:3
    HostKey pause{false, false, false, "Pause"};
    HostKey slower{true, false, false, "F11"};
    HostKey faster{true, false, false, "F12"};
    HostKey copy_text{true, false, false, "Insert"};
    HostKey screenshot{false, false, false, "F12"};
    HostKey capture{false, false, true, "F12"};
    HostKey fullscreen{false, true, false, "Enter"};
    HostKey terminal_pause{false, false, false, "F11"};  // a key no program reads
};

}  // namespace pc::display
