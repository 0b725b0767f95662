/*
 * Turns the text of a key setting into modifier flags and a key, and such a key into a BIOS code.
 * Parsing ignores case but stores one spelling, a capital letter or the table's own name, and
 * bios_key_of counts on that when it compares and subtracts characters. Text that does not parse
 * and keys without a code here give an empty optional; only host_key_setting words an error.
 */
#include "pc/display/host_key.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "pc/quote.h"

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
        // A plus in first place is left as the key and then matches nothing, so "Ctrl++" is
        // refused, as is "Ctrl+" with its empty rest. A repeated modifier just sets its flag
        // again.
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
            k.key = name;
            return k;
        }
    }
    return std::nullopt;
}

Result<HostKey> host_key_setting(const std::string& text) {
    if (auto key = parse_host_key(text)) return *key;
    return Error{"must be a key such as Pause, F12 or Ctrl+Insert, not " + quoted(text)};
}

std::optional<BiosKey> bios_key_of(const HostKey& key) {
    const int mods = int(key.ctrl) + int(key.alt) + int(key.shift);
    // Ctrl+C gives 'C' - 'A' + 1 = 3.
    if (key.key.size() == 1 && key.ctrl && mods == 1 && std::isalpha(uint8_t(key.key[0])))
        return BiosKey{uint8_t(key.key[0] - 'A' + 1), 0};
    // The length test keeps the letter F from being read as a function key.
    if (mods > 1 || key.key.size() < 2 || key.key[0] != 'F') return std::nullopt;
    const int n = std::atoi(key.key.c_str() + 1);
    if (n < 1 || n > 12) return std::nullopt;
    // F1..F10 normal, Shift, Ctrl and Alt; F11 and F12 have codes of their own, two apart.
    if (n <= 10) {
        // At most one modifier is set by now, so the order of the tests does not matter. Shift+F3
        // gives 0x54 + 2 = 0x56.
        const uint8_t base = key.shift ? 0x54 : key.ctrl ? 0x5E : key.alt ? 0x68 : 0x3B;
        return BiosKey{0, uint8_t(base + n - 1)};
    }
    // Ctrl+F12 gives 0x89 + 1 = 0x8A.
    const uint8_t base = key.shift ? 0x87 : key.ctrl ? 0x89 : key.alt ? 0x8B : 0x85;
    return BiosKey{0, uint8_t(base + n - 11)};
}

}  // namespace pc::display
