/*
 * Turns a key and its modifiers into the BIOS pair of character and scan code. Keys without a
 * character go through bios_key, which has variants build the pairs for all four modifier states
 * and then picks one. Typing keys go through ctrl_typing_key and alt_typing_key, which start from
 * the scan code and answer nullopt where there is no pair. The functions keep no state, so they
 * can be called in any order.
 */
#include "pc/keys/pc_keys.h"

#include <algorithm>
#include <iterator>

namespace pc::display {

namespace {

// The letters A..Z.
constexpr Scan kLetters[26] = {Scan::a, Scan::b, Scan::c, Scan::d, Scan::e, Scan::f, Scan::g,
                               Scan::h, Scan::i, Scan::j, Scan::k, Scan::l, Scan::m, Scan::n,
                               Scan::o, Scan::p, Scan::q, Scan::r, Scan::s, Scan::t, Scan::u,
                               Scan::v, Scan::w, Scan::x, Scan::y, Scan::z};

// A key without a character: the scan code `step` keys on from `scan`.
constexpr BiosKey extended(Scan scan, int step = 0) {
    // Character 0 tells the reader to look at the scan code. A `step` other than 0 relies on the
    // codes after `scan` running on without a gap.
    return {0, scan_code(scan, step)};
}

constexpr BiosKey typed(uint8_t ch, Scan scan) {
    return {ch, scan_code(scan)};
}

// A linear search, since the letters lie in three separate runs of scan codes and a single range
// test would take in other keys.
bool is_letter_scan(uint8_t scan) {
    return std::find(std::begin(kLetters), std::end(kLetters), Scan{scan}) != std::end(kLetters);
}

// The pairs of a key by modifier.
struct Variants {
    BiosKey normal, shift, ctrl, alt;
};

// Builds the four pairs together, so that each key's whole behaviour stands in one place; {} marks
// a combination without a pair.
Variants variants(PcKey key) {
    // F1 to F10 must stay the first ten values of PcKey, as the value itself is the step: F3 is 2
    // and takes the third code of each of the four runs. F11 lies outside those runs and has its
    // own case.
    if (key <= PcKey::F10) {
        const int i = static_cast<int>(key);
        return {extended(Scan::f1, i), extended(Scan::shift_f1, i), extended(Scan::ctrl_f1, i),
                extended(Scan::alt_f1, i)};
    }
    switch (key) {
        case PcKey::F11:
            return {extended(Scan::f11), extended(Scan::shift_f11), extended(Scan::ctrl_f11),
                    extended(Scan::alt_f11)};
        case PcKey::Esc:
            return {typed(27, Scan::escape), typed(27, Scan::escape), typed(27, Scan::escape),
                    extended(Scan::escape)};
        case PcKey::Backspace:
            return {typed(8, Scan::backspace), typed(8, Scan::backspace),
                    typed(127, Scan::backspace), extended(Scan::backspace)};
        // Shift keeps Tab's own scan code but drops the character, which is how a program tells a
        // back tab from a tab.
        case PcKey::Tab:
            return {typed(9, Scan::tab), extended(Scan::tab), extended(Scan::ctrl_tab),
                    extended(Scan::alt_tab)};
        case PcKey::Enter:
            return {typed(13, Scan::enter), typed(13, Scan::enter), typed(10, Scan::enter), {}};
        case PcKey::Home:
            return {extended(Scan::home), extended(Scan::home), extended(Scan::ctrl_home),
                    extended(Scan::alt_home)};
        case PcKey::Up:
            return {extended(Scan::up), extended(Scan::up), extended(Scan::ctrl_up),
                    extended(Scan::alt_up)};
        case PcKey::PgUp:
            return {extended(Scan::pg_up), extended(Scan::pg_up), extended(Scan::ctrl_pg_up),
                    extended(Scan::alt_pg_up)};
        case PcKey::Left:
            return {extended(Scan::left), extended(Scan::left), extended(Scan::ctrl_left),
                    extended(Scan::alt_left)};
        case PcKey::Right:
            return {extended(Scan::right), extended(Scan::right), extended(Scan::ctrl_right),
                    extended(Scan::alt_right)};
        case PcKey::End:
            return {extended(Scan::end), extended(Scan::end), extended(Scan::ctrl_end),
                    extended(Scan::alt_end)};
        case PcKey::Down:
            return {extended(Scan::down), extended(Scan::down), extended(Scan::ctrl_down),
                    extended(Scan::alt_down)};
        case PcKey::PgDn:
            return {extended(Scan::pg_dn), extended(Scan::pg_dn), extended(Scan::ctrl_pg_dn),
                    extended(Scan::alt_pg_dn)};
        case PcKey::Ins:
            return {extended(Scan::ins), extended(Scan::ins), extended(Scan::ctrl_ins),
                    extended(Scan::alt_ins)};
        // A key added to PcKey needs a case of its own above, or it would answer with Del's pairs.
        default:  // Del
            return {extended(Scan::del), extended(Scan::del), extended(Scan::ctrl_del),
                    extended(Scan::alt_del)};
    }
}

}  // namespace

BiosKey bios_key(PcKey key, Modifiers mods) {
    const Variants v = variants(key);
    // One modifier decides and the others are dropped: Ctrl+Shift+Home gives the ctrl_home code.
    return mods.alt ? v.alt : mods.ctrl ? v.ctrl : mods.shift ? v.shift : v.normal;
}

uint8_t letter_scan_code(int letter) {
    // A number outside 0..25 gives 0 instead of reading past the table.
    return letter >= 0 && letter < 26 ? scan_code(kLetters[letter]) : 0;
}

std::optional<BiosKey> ctrl_typing_key(uint8_t scan, int letter) {
    // The letter is tested before the scan code, so the host's layout wins over the key's
    // position. A gives 1 and Z gives 26, each with the scan code of the key really pressed.
    if (letter >= 0 && letter < 26) return BiosKey{uint8_t(letter + 1), scan};
    switch (Scan{scan}) {
        // A real pair with character 0, not the nullopt of a key that gives nothing.
        case Scan::digit2:
            return BiosKey{0, scan};
        // This and the four cases below are the low five bits of an ASCII character: '^' is 0x5E
        // and gives 0x1E, '[' is 0x5B and gives 0x1B.
        case Scan::digit6:
            return BiosKey{0x1E, scan};
        case Scan::minus:
            return BiosKey{0x1F, scan};
        case Scan::left_bracket:
            return BiosKey{0x1B, scan};
        case Scan::right_bracket:
            return BiosKey{0x1D, scan};
        case Scan::backslash:
            return BiosKey{0x1C, scan};
        case Scan::space:
            return BiosKey{0x20, scan};
        default:
            return std::nullopt;
    }
}

std::optional<BiosKey> alt_typing_key(uint8_t scan) {
    if (is_letter_scan(scan)) return BiosKey{0, scan};
    // The top row's scan codes run from 1 to 9 and then 0, so the 0 key is step 9 from alt_digit1.
    if (scan >= scan_code(Scan::digit1) && scan <= scan_code(Scan::digit0))
        return extended(Scan::alt_digit1, scan - scan_code(Scan::digit1));
    switch (Scan{scan}) {
        case Scan::minus:
            return extended(Scan::alt_minus);
        case Scan::equals:
            return extended(Scan::alt_equals);
        // Space keeps its character with Alt, unlike the other keys handled here.
        case Scan::space:
            return BiosKey{0x20, scan};
        default:
            return std::nullopt;
    }
}

}  // namespace pc::display
