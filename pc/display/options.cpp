/*
 * Parses the text of a host key, such as "ctrl+alt+f5", into modifier flags and one key. Modifiers
 * are peeled off the front, each up to its '+', and the rest has to be a single letter or digit or
 * a name from the fixed table. Letter case makes no difference.
 */
#include "pc/display/options.h"

#include <algorithm>
#include <cctype>

namespace pc::display {

namespace {

bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

constexpr std::string_view kNamedKeys[] = {
    "F1",    "F2",         "F3",    "F4",     "F5",     "F6",        "F7",  "F8",   "F9",
    "F10",   "F11",        "F12",   "Insert", "Delete", "Home",      "End", "PgUp", "PgDn",
    "Pause", "ScrollLock", "Enter", "Tab",    "Space",  "Backspace", "Esc",
};

}  // namespace

std::optional<HostKey> parse_host_key(std::string_view text) {
    HostKey k;
    for (;;) {
        const size_t plus = text.find('+');
        // A '+' at the very front ends the modifiers too: "Ctrl++" leaves "+", which matches no
        // key and is refused.
        if (plus == std::string_view::npos || plus == 0) break;
        const std::string_view mod = text.substr(0, plus);
        if (same_letters(mod, "Ctrl"))
            k.ctrl = true;
        else if (same_letters(mod, "Alt"))
            k.alt = true;
        else if (same_letters(mod, "Shift"))
            k.shift = true;
        else
            return std::nullopt;
        text.remove_prefix(plus + 1);
    }
    if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0]))) {
        k.key = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return k;
    }
    for (std::string_view name : kNamedKeys) {
        if (same_letters(name, text)) {
            // Keeps the table's spelling, so "pgup" and "PGUP" give the same key.
            k.key = name;
            return k;
        }
    }
    return std::nullopt;
}

}  // namespace pc::display
