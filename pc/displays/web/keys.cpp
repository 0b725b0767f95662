/*
 * Turns one browser key event into the BIOS key a PC would give, keeping no state between events.
 * Keys without a character are looked up first by their meaning, `key`, so that the keypad follows
 * Num Lock. What is left is treated as a typing key: its place, `code`, gives the scan code, and
 * the host layout's character gives the character. Alt, Ctrl and plain typing then combine these
 * two in different ways.
 */
#include "pc/web/keys.h"

#include <array>
#include <utility>

#include "pc/cp437.h"
#include "pc/keys/pc_keys.h"

namespace pc::display {

namespace {

// The keys without a character by their `key` name; the keypad's keys without Num Lock come
// by these names too.
std::optional<PcKey> pc_key(std::string_view key) {
    // The array's size has to match the entries: with one too few, the spare element would have an
    // empty name, which an empty `key` would match.
    static constexpr std::array<std::pair<std::string_view, PcKey>, 25> kNames{{
        {"F1", PcKey::F1},
        {"F2", PcKey::F2},
        {"F3", PcKey::F3},
        {"F4", PcKey::F4},
        {"F5", PcKey::F5},
        {"F6", PcKey::F6},
        {"F7", PcKey::F7},
        {"F8", PcKey::F8},
        {"F9", PcKey::F9},
        {"F10", PcKey::F10},
        {"F11", PcKey::F11},
        {"Escape", PcKey::Esc},
        {"Backspace", PcKey::Backspace},
        {"Tab", PcKey::Tab},
        {"Enter", PcKey::Enter},
        {"Home", PcKey::Home},
        {"ArrowUp", PcKey::Up},
        {"PageUp", PcKey::PgUp},
        {"ArrowLeft", PcKey::Left},
        {"ArrowRight", PcKey::Right},
        {"End", PcKey::End},
        {"ArrowDown", PcKey::Down},
        {"PageDown", PcKey::PgDn},
        {"Insert", PcKey::Ins},
        {"Delete", PcKey::Del},
    }};
    for (const auto& [name, k] : kNames)
        if (name == key) return k;
    return std::nullopt;
}

// The set-1 scan code of a typing key by its `code`; 0 for keys the PC lacks.
uint8_t typing_scan_code(std::string_view code) {
    // The length is tested before the fourth character is read. "KeyQ" gives 'Q' - 'A' = 16.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return letter_scan_code(code[3] - 'A');
    // 0 needs its own case because its key stands after 9, not before 1. The others count from 1:
    // "Digit7" is digit1 plus 6.
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return code[5] == '0' ? scan_code(Scan::digit0) : scan_code(Scan::digit1, code[5] - '1');
    // The keypad's digits get here only when `key` was not a name such as "ArrowUp", that is with
    // Num Lock on; they keep the scan codes of the cursor keys.
    static constexpr std::array<std::pair<std::string_view, Scan>, 28> kCodes{{
        {"Minus", Scan::minus},
        {"Equal", Scan::equals},
        {"BracketLeft", Scan::left_bracket},
        {"BracketRight", Scan::right_bracket},
        {"Semicolon", Scan::semicolon},
        {"Quote", Scan::quote},
        {"Backquote", Scan::grave},
        {"Backslash", Scan::backslash},
        {"Comma", Scan::comma},
        {"Period", Scan::period},
        {"Slash", Scan::slash},
        {"Space", Scan::space},
        {"IntlBackslash", Scan::intl_backslash},
        {"NumpadMultiply", Scan::keypad_star},
        {"NumpadSubtract", Scan::keypad_minus},
        {"NumpadAdd", Scan::keypad_plus},
        {"NumpadDivide", Scan::slash},
        {"Numpad7", Scan::home},
        {"Numpad8", Scan::up},
        {"Numpad9", Scan::pg_up},
        {"Numpad4", Scan::left},
        {"Numpad5", Scan::keypad_5},
        {"Numpad6", Scan::right},
        {"Numpad1", Scan::end},
        {"Numpad2", Scan::down},
        {"Numpad3", Scan::pg_dn},
        {"Numpad0", Scan::ins},
        {"NumpadDecimal", Scan::del},
    }};
    for (const auto& [name, scan] : kCodes)
        if (name == code) return scan_code(scan);
    // 0 has two effects in web_key: with Alt or Ctrl the press is dropped, while a plain character
    // is still typed, with scan code 0.
    return 0;
}

}  // namespace

std::optional<BiosKey> web_key(const WebKeyEvent& e) {
    if (e.code == "F12") return std::nullopt;
    // AltGr types the layout's characters; browsers may report it as Ctrl+Alt as well.
    const bool alt = e.alt && !e.alt_graph, ctrl = e.ctrl && !e.alt_graph;
    // Enter on the keypad is Enter; every other key without a character goes by its meaning.
    if (e.code == "NumpadEnter") return bios_key(PcKey::Enter, {e.shift, ctrl, alt});
    if (auto k = pc_key(e.key)) {
        const BiosKey key = bios_key(*k, {e.shift, ctrl, alt});
        // An empty BiosKey stands for a combination that gives no key, and must not reach the
        // caller as a key press.
        if (key == BiosKey{}) return std::nullopt;
        return key;
    }
    const uint8_t scan = typing_scan_code(e.code);
    // Alt is tested before Ctrl, so a press with both held counts as Alt.
    if (alt) return scan ? alt_typing_key(scan) : std::nullopt;
    if (ctrl) {
        // Setting bit 0x20 turns 'Q' (0x51) into 'q' (0x71). An event without a character becomes
        // a space, which is no letter and so falls through to `code`.
        const char32_t c = e.character | 0x20;  // the letter of the host's layout, either case
        // The layout comes first: on AZERTY the key "KeyQ" types 'a' and gives 0, Ctrl+A. Where
        // the character is not a Latin letter, as on a Cyrillic layout, the key's place decides:
        // "KeyC" gives 2. -1 means no letter, and ctrl_typing_key then has the scan code to go by.
        const int letter = c >= 'a' && c <= 'z'                              ? int(c - 'a')
                           : e.code.starts_with("Key") && e.code.size() == 4 ? e.code[3] - 'A'
                                                                             : -1;
        return scan ? ctrl_typing_key(scan, letter) : std::nullopt;
    }
    // Modifiers pressed alone end here, as they have neither a name in the table nor a character.
    if (e.character == 0) return std::nullopt;
    const auto ch = nearest_cp437(e.character);
    // Character 0 marks a key without a character in a BIOS pair, so it cannot be passed on as a
    // typed one.
    if (!ch || *ch == 0) return std::nullopt;
    return BiosKey{*ch, scan};
}

}  // namespace pc::display
