/*
 * Turns SDL key presses and the UTF-8 text they produce into BIOS keys. A press enters at
 * KeyTranslator::key_down, and translate_key sorts it: host keys first, then keys that type no
 * character, then Alt and Ctrl combinations, and what is left is marked as Text. For such a key
 * key_down stores the scan code, and KeyTranslator::text pairs it with the characters that arrive
 * afterwards. The two therefore share state and must be called in the order SDL delivers the
 * events, with key_up clearing that state on release.
 */
#include "pc/window/keys.h"

#include <SDL2/SDL_stdinc.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "pc/cp437.h"
#include "pc/keys/pc_keys.h"

namespace pc::display {

namespace {

// The PC's key for a host key that types no character, if it is one.
std::optional<PcKey> pc_key(SDL_Scancode code) {
    // F3 gives 2. F12 lies outside the range and ends at nullopt, so it has no PcKey.
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F11)  // consecutive, as PcKey has them
        return static_cast<PcKey>(code - SDL_SCANCODE_F1);
    switch (code) {
        case SDL_SCANCODE_ESCAPE:
            return PcKey::Esc;
        case SDL_SCANCODE_BACKSPACE:
            return PcKey::Backspace;
        case SDL_SCANCODE_TAB:
            return PcKey::Tab;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return PcKey::Enter;
        case SDL_SCANCODE_HOME:
            return PcKey::Home;
        case SDL_SCANCODE_UP:
            return PcKey::Up;
        case SDL_SCANCODE_PAGEUP:
            return PcKey::PgUp;
        case SDL_SCANCODE_LEFT:
            return PcKey::Left;
        case SDL_SCANCODE_RIGHT:
            return PcKey::Right;
        case SDL_SCANCODE_END:
            return PcKey::End;
        case SDL_SCANCODE_DOWN:
            return PcKey::Down;
        case SDL_SCANCODE_PAGEDOWN:
            return PcKey::PgDn;
        case SDL_SCANCODE_INSERT:
            return PcKey::Ins;
        case SDL_SCANCODE_DELETE:
            return PcKey::Del;
        default:
            return std::nullopt;
    }
}

// The keypad's digits and point without Num Lock are the cursor keys.
SDL_Scancode keypad_as_cursor_key(SDL_Scancode code) {
    // The keypad's 5 has no cursor key and comes back unchanged; is_modifier deals with it.
    switch (code) {
        case SDL_SCANCODE_KP_7:
            return SDL_SCANCODE_HOME;
        case SDL_SCANCODE_KP_8:
            return SDL_SCANCODE_UP;
        case SDL_SCANCODE_KP_9:
            return SDL_SCANCODE_PAGEUP;
        case SDL_SCANCODE_KP_4:
            return SDL_SCANCODE_LEFT;
        case SDL_SCANCODE_KP_6:
            return SDL_SCANCODE_RIGHT;
        case SDL_SCANCODE_KP_1:
            return SDL_SCANCODE_END;
        case SDL_SCANCODE_KP_2:
            return SDL_SCANCODE_DOWN;
        case SDL_SCANCODE_KP_3:
            return SDL_SCANCODE_PAGEDOWN;
        case SDL_SCANCODE_KP_0:
            return SDL_SCANCODE_INSERT;
        case SDL_SCANCODE_KP_PERIOD:
            return SDL_SCANCODE_DELETE;
        default:
            return code;
    }
}

// A modifier or lock key, or the keypad's 5: no key of the PC's (with Num Lock the 5 types its
// digit as text).
bool is_modifier(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI:
        case SDL_SCANCODE_CAPSLOCK:
        case SDL_SCANCODE_NUMLOCKCLEAR:
        case SDL_SCANCODE_SCROLLLOCK:
        case SDL_SCANCODE_MODE:
        case SDL_SCANCODE_KP_5:
            return true;
        default:
            return false;
    }
}

// True for a key whose press may come with text of its own: not a modifier, nor one of the PC's
// keys that type no character (Enter, Esc, Tab, Backspace, F1 to F11, the cursor keys), whose
// control characters SDL never sends as text.
bool may_type(SDL_Scancode code, uint16_t mod) {
    // Mirrors the Num Lock step of translate_key, so both judge the same key: keypad 7 without Num
    // Lock is Home here and types nothing, with Num Lock it types a digit.
    if (!(mod & KMOD_NUM)) code = keypad_as_cursor_key(code);
    return !pc_key(code) && !is_modifier(code);
}

bool is_letter(SDL_Scancode code) {
    return code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z;
}

KeyPress bios(BiosKey key) {
    // A key equal to the default one stands for "no BIOS key", so the press becomes Ignored
    // instead of sending an empty key to the machine.
    if (key == BiosKey{}) return {};
    return {KeyPress::Kind::Bios, key};
}

}  // namespace

// `pos` must be below the size of `s` on entry. It moves by at least one byte even on failure,
// which lets a caller skip bad input in a loop without getting stuck.
std::optional<char32_t> next_utf8(std::string_view s, size_t& pos) {
    const uint8_t lead = static_cast<uint8_t>(s[pos++]);
    // The number of continuation bytes the lead byte announces; -1 for a stray continuation byte
    // (0x80 to 0xBF) or a lead from 0xF8 up.
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    if (extra < 0) return std::nullopt;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes. E2 94 80 starts as 2, becomes 0x94 and ends as 0x2500.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The byte that breaks the sequence is not consumed, so the next call reads it as a lead:
        // a letter after a cut-off sequence survives.
        if (pos >= s.size() || (static_cast<uint8_t>(s[pos]) & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (static_cast<uint8_t>(s[pos++]) & 0x3F);
    }
    return c;
}

uint8_t bios_scan_code(SDL_Scancode code) {
    if (is_letter(code)) return letter_scan_code(code - SDL_SCANCODE_A);
    // SDL puts 0 after 9, so the 0 key has offset 9 from digit1.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0)  // 1 .. 9, 0 as the PC has them
        return scan_code(Scan::digit1, code - SDL_SCANCODE_1);
    // Keypad keys carry the scan code of their cursor key, so a 7 typed there with Num Lock on
    // still reports Home's. Keys that pc_key knows, such as Enter and F1, are not listed and yield
    // 0; translate_key has answered them before it asks here.
    static constexpr std::pair<SDL_Scancode, Scan> kKeys[] = {
        {SDL_SCANCODE_MINUS, Scan::minus},
        {SDL_SCANCODE_EQUALS, Scan::equals},
        {SDL_SCANCODE_LEFTBRACKET, Scan::left_bracket},
        {SDL_SCANCODE_RIGHTBRACKET, Scan::right_bracket},
        {SDL_SCANCODE_SEMICOLON, Scan::semicolon},
        {SDL_SCANCODE_APOSTROPHE, Scan::quote},
        {SDL_SCANCODE_GRAVE, Scan::grave},
        {SDL_SCANCODE_BACKSLASH, Scan::backslash},
        {SDL_SCANCODE_NONUSHASH, Scan::backslash},
        {SDL_SCANCODE_COMMA, Scan::comma},
        {SDL_SCANCODE_PERIOD, Scan::period},
        {SDL_SCANCODE_SLASH, Scan::slash},
        {SDL_SCANCODE_SPACE, Scan::space},
        {SDL_SCANCODE_NONUSBACKSLASH, Scan::intl_backslash},
        {SDL_SCANCODE_KP_MULTIPLY, Scan::keypad_star},
        {SDL_SCANCODE_KP_MINUS, Scan::keypad_minus},
        {SDL_SCANCODE_KP_PLUS, Scan::keypad_plus},
        {SDL_SCANCODE_KP_DIVIDE, Scan::slash},
        {SDL_SCANCODE_KP_7, Scan::home},
        {SDL_SCANCODE_KP_8, Scan::up},
        {SDL_SCANCODE_KP_9, Scan::pg_up},
        {SDL_SCANCODE_KP_4, Scan::left},
        {SDL_SCANCODE_KP_5, Scan::keypad_5},
        {SDL_SCANCODE_KP_6, Scan::right},
        {SDL_SCANCODE_KP_1, Scan::end},
        {SDL_SCANCODE_KP_2, Scan::down},
        {SDL_SCANCODE_KP_3, Scan::pg_dn},
        {SDL_SCANCODE_KP_0, Scan::ins},
        {SDL_SCANCODE_KP_PERIOD, Scan::del},
    };
    for (const auto& [host, scan] : kKeys)
        if (host == code) return scan_code(scan);
    return 0;
}

bool is_host_key(const HostKey& key, SDL_Scancode code, SDL_Keycode sym, uint16_t mod) {
    // All three must match exactly, so Shift+F12 does not trigger a host key set to plain F12. Num
    // Lock, Caps Lock and the GUI keys are not compared and never prevent a match.
    if (key.ctrl != bool(mod & KMOD_CTRL) || key.alt != bool(mod & KMOD_ALT) ||
        key.shift != bool(mod & KMOD_SHIFT))
        return false;
    const std::string& k = key.key;
    // Letters and digits by the layout's character, the rest by the key's place.
    if (k.size() == 1) return SDL_toupper(int(sym)) == k[0];
    // "F11" gives 11, ten places after F1. The three-letter names of the table below ("End",
    // "Tab", "Esc") start with other letters and pass by.
    if (k.size() <= 3 && k[0] == 'F') {
        const int n = std::atoi(k.c_str() + 1);
        return code == SDL_Scancode(SDL_SCANCODE_F1 + n - 1);
    }
    const struct {
        const char* name;
        SDL_Scancode code;
    } named[] = {
        {"Insert", SDL_SCANCODE_INSERT},
        {"Delete", SDL_SCANCODE_DELETE},
        {"Home", SDL_SCANCODE_HOME},
        {"End", SDL_SCANCODE_END},
        {"PgUp", SDL_SCANCODE_PAGEUP},
        {"PgDn", SDL_SCANCODE_PAGEDOWN},
        {"Pause", SDL_SCANCODE_PAUSE},
        {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
        {"Enter", SDL_SCANCODE_RETURN},
        {"Enter", SDL_SCANCODE_KP_ENTER},
        {"Tab", SDL_SCANCODE_TAB},
        {"Space", SDL_SCANCODE_SPACE},
        {"Backspace", SDL_SCANCODE_BACKSPACE},
        {"Esc", SDL_SCANCODE_ESCAPE},
    };
    // The search goes on after a name matches with another code, because "Enter" is listed twice:
    // for the main key and the keypad's.
    for (const auto& n : named)
        if (k == n.name && code == n.code) return true;
    return false;
}

KeyPress translate_key(SDL_Scancode code, SDL_Keycode sym, uint16_t mod, const Options& keys) {
    // Right Alt is left out, so an AltGr combination goes on to be typed as text. is_host_key, in
    // contrast, accepts either Alt.
    const bool alt = mod & KMOD_LALT;
    const bool ctrl = mod & KMOD_CTRL, shift = mod & KMOD_SHIFT;
    using Kind = KeyPress::Kind;
    // If two host keys are set to the same combination, the earlier entry wins.
    const std::pair<const HostKey*, Kind> host_keys[] = {
        {&keys.screenshot, Kind::Screenshot}, {&keys.fullscreen, Kind::Fullscreen},
        {&keys.pause, Kind::Pause},           {&keys.slower, Kind::Slower},
        {&keys.faster, Kind::Faster},         {&keys.copy_text, Kind::CopyText},
        {&keys.capture, Kind::Capture},
    };
    for (const auto& [key, kind] : host_keys)
        if (is_host_key(*key, code, sym, mod)) return {kind, {}};
    // Done after the host keys, which see the physical key: keypad 7 does not trigger a host key
    // set to "Home".
    if (!(mod & KMOD_NUM)) code = keypad_as_cursor_key(code);
    if (auto key = pc_key(code)) return bios(bios_key(*key, {shift, ctrl, alt}));
    if (is_modifier(code)) return {};
    const uint8_t scan = bios_scan_code(code);
    // Tested before Ctrl, so a press with both left Alt and Ctrl counts as an Alt combination.
    if (alt) {
        auto key = alt_typing_key(scan);
        return key ? bios(*key) : KeyPress{};
    }
    if (ctrl) {
        // The letter of the host's layout where it is a Latin one, else the key's own.
        const int letter = !is_letter(code)           ? -1
                           : sym >= 'a' && sym <= 'z' ? sym - 'a'
                                                      : code - SDL_SCANCODE_A;
        // `letter` is 0 for A to 25 for Z, or -1 for a key that is no letter. On a French layout
        // the key in the Q position has the symbol 'a' and gives 0; on a Cyrillic layout the
        // symbol is outside a to z, so the key's position decides.
        auto key = ctrl_typing_key(scan, letter);
        return key ? KeyPress{KeyPress::Kind::Bios, *key} : KeyPress{};
    }
    // The character stays 0 because it is not known until the text arrives. Keys without a scan
    // code end here too, with 0.
    return {KeyPress::Kind::Text, {0, scan}};
}

KeyPress KeyTranslator::key_down(SDL_Scancode code, SDL_Keycode sym, uint16_t mod) {
    KeyPress press = translate_key(code, sym, mod, keys);
    const bool types = press.kind == KeyPress::Kind::Text;
    text_scan = types ? press.key.scan : 0;
    // may_type limits this to presses that can bring text. After Alt+Enter the flag stays false,
    // so text from an input method is not lost; after Alt+X it is true and the "x" is dropped.
    swallow_text = !types && may_type(code, mod);
    return press;
}

std::vector<BiosKey> KeyTranslator::text(std::string_view utf8) {
    std::vector<BiosKey> keys;
    // Reading the flag also clears it, so one press suppresses a single text event and the next
    // one is typed.
    if (std::exchange(swallow_text, false)) return keys;  // the press's own text, and no more
    for (size_t pos = 0; pos < utf8.size();) {
        auto c = next_utf8(utf8, pos);
        if (!c) continue;
        // Characters with no code page 437 equivalent, and code 0, are dropped without notice.
        // When one event brings several characters, they all get the same scan code.
        if (auto code = nearest_cp437(*c); code && *code != 0) keys.push_back({*code, text_scan});
    }
    return keys;
}

}  // namespace pc::display
