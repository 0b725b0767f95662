#include "pc/terminal/keys.h"

#include <algorithm>
#include <charconv>

#include "pc/cp437.h"

namespace pc::display {

namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteEnd = "\x1b[201~";
// A control sequence longer than this is garbage, not a key.
constexpr size_t kLongestSequence = 32;
constexpr size_t kLongestString = 512;

constexpr BiosKey key_of(uint8_t ch, Scan scan, int step = 0) {
    return {ch, scan_code(scan, step)};
}

constexpr BiosKey kEscape = key_of(27, Scan::escape);
constexpr BiosKey kEnter = key_of(13, Scan::enter);
constexpr BiosKey kBackspace = key_of(8, Scan::backspace);
constexpr BiosKey kTab = key_of(9, Scan::tab);

// The sequences of the xterm, VT220, rxvt and Linux-console families, for the keys a PC has.
std::vector<KeyString> builtin_keys() {
    std::vector<KeyString> keys;
    auto add = [&](BiosKey key, std::initializer_list<std::string_view> seqs) {
        for (std::string_view s : seqs) keys.push_back({std::string(s), key});
    };
    add(key_of(0, Scan::up), {"\x1b[A", "\x1bOA"});
    add(key_of(0, Scan::down), {"\x1b[B", "\x1bOB"});
    add(key_of(0, Scan::right), {"\x1b[C", "\x1bOC"});
    add(key_of(0, Scan::left), {"\x1b[D", "\x1bOD"});
    add(key_of(0, Scan::home), {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"});
    add(key_of(0, Scan::end), {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"});
    add(key_of(0, Scan::ins), {"\x1b[2~"});
    add(key_of(0, Scan::del), {"\x1b[3~"});
    add(key_of(0, Scan::pg_up), {"\x1b[5~"});
    add(key_of(0, Scan::pg_dn), {"\x1b[6~"});
    add(key_of(0, Scan::f1), {"\x1bOP", "\x1b[11~", "\x1b[[A"});
    add(key_of(0, Scan::f1, 1), {"\x1bOQ", "\x1b[12~", "\x1b[[B"});
    add(key_of(0, Scan::f1, 2), {"\x1bOR", "\x1b[13~", "\x1b[[C"});
    add(key_of(0, Scan::f1, 3), {"\x1bOS", "\x1b[14~", "\x1b[[D"});
    add(key_of(0, Scan::f1, 4), {"\x1b[15~", "\x1b[[E"});
    add(key_of(0, Scan::f1, 5), {"\x1b[17~"});
    add(key_of(0, Scan::f1, 6), {"\x1b[18~"});
    add(key_of(0, Scan::f1, 7), {"\x1b[19~"});
    add(key_of(0, Scan::f1, 8), {"\x1b[20~"});
    add(key_of(0, Scan::f1, 9), {"\x1b[21~"});
    add(kEnter, {"\x1bOM"});
    keys.push_back({"\x1b[Z", kBackTab});
    keys.push_back({"\x1b[23~", kF11});
    keys.push_back({"\x1b[24~", kF12});
    // The keypad in application mode sends its characters as SS3 sequences.
    for (char c : std::string_view("*+,-./0123456789")) {
        char final = static_cast<char>(c - '*' + 'j');
        keys.push_back({std::string("\x1bO") + final, key_for_char(static_cast<uint8_t>(c))});
    }
    return keys;
}

// The key of an ASCII control byte, as the PC keyboard gives it with Ctrl.
BiosKey control_key(uint8_t c) {
    switch (c) {
        case 8:
        case 0x7F:
            return kBackspace;
        case 9:
            return kTab;
        case 10:
        case 13:
            return kEnter;
        case 27:
            return kEscape;
        case 0:
            return {0, scan_code(Scan::digit2)};
        case 28:
            return {28, scan_code(Scan::backslash)};
        case 29:
            return {29, scan_code(Scan::right_bracket)};
        case 30:
            return {30, scan_code(Scan::digit6)};
        case 31:
            return {31, scan_code(Scan::minus)};
        default:
            return {c, key_for_char(static_cast<uint8_t>('a' + c - 1)).scan};
    }
}

TermEvent key_event(BiosKey key) {
    return {TermEvent::Kind::key, key, 0, 0};
}

// The numbers of a parameter string "a;b;c" (missing ones are 0).
std::vector<int> numbers(std::string_view params) {
    std::vector<int> out;
    size_t start = 0;
    while (true) {
        size_t end = params.find(';', start);
        std::string_view part =
            params.substr(start, end == std::string_view::npos ? end : end - start);
        int v = 0;
        std::from_chars(part.data(), part.data() + part.size(), v);
        out.push_back(v);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// The length of the UTF-8 sequence led by `b`, or 0 when `b` leads none.
size_t utf8_length(uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

}  // namespace

KeyDecoder::KeyDecoder(const std::vector<KeyString>& keys, KeySetup setup)
    : keys_(keys), setup_(setup) {
    for (KeyString& k : builtin_keys()) keys_.push_back(std::move(k));
}

void KeyDecoder::feed(std::string_view bytes, int64_t now_ns, std::vector<TermEvent>& out) {
    if (bytes.empty()) return;
    expire(now_ns, out);  // what waited past its time ends before the new bytes, as it would have
    pending_.append(bytes);
    last_ns_ = now_ns;
    run(false, out);
}

void KeyDecoder::expire(int64_t now_ns, std::vector<TermEvent>& out) {
    std::optional<int64_t> due = deadline_ns();
    if (!due || now_ns < *due) return;
    if (paste_) {
        paste_ = false;
        pending_.clear();
        return;
    }
    // A sequence or string given up on ends here too, so that it never takes a later key.
    skipping_ = skipping_string_ = string_escape_ = false;
    run(true, out);
}

std::optional<int64_t> KeyDecoder::deadline_ns() const {
    if (paste_) return last_ns_ + kPasteQuietNs;
    if (!pending_.empty() || skipping_ || skipping_string_) return last_ns_ + setup_.escape_wait_ns;
    return std::nullopt;
}

bool KeyDecoder::signal_char(uint8_t c) const {
    return c != 0 && (c == setup_.interrupt || c == setup_.suspend);
}

void KeyDecoder::run(bool settle, std::vector<TermEvent>& out) {
    size_t at = 0;
    while (at < pending_.size()) {
        size_t used = step(at, settle, out);
        if (used == 0) break;
        at += used;
    }
    pending_.erase(0, at);
}

bool KeyDecoder::lookup(std::string_view seq, std::vector<TermEvent>& out) const {
    for (const KeyString& k : keys_) {
        if (k.bytes == seq) {
            out.push_back(key_event(k.key));
            return true;
        }
    }
    return false;
}

// One step: decodes what starts at `at` and returns the bytes it took, or 0 when they are the
// unfinished start of something (never 0 when `settle`).
size_t KeyDecoder::step(size_t at, bool settle, std::vector<TermEvent>& out) {
    const uint8_t c = static_cast<uint8_t>(pending_[at]);
    // The interrupt and suspend characters always get through, even in what is being dropped
    // (but a paste's are its text).
    if (!paste_ && signal_char(c)) {
        skipping_ = skipping_string_ = string_escape_ = false;
        TermEvent e;
        e.kind = c == setup_.interrupt ? TermEvent::Kind::interrupt : TermEvent::Kind::suspend;
        out.push_back(e);
        return 1;
    }
    if (skipping_) {
        if (c >= 0x40 && c <= 0x7E) skipping_ = false;
        return 1;
    }
    if (skipping_string_) {
        if (c == '\\' && string_escape_) skipping_string_ = false;
        string_escape_ = c == kEsc;
        return 1;
    }
    if (paste_) return step_paste(at, settle, out);
    if (c == kEsc) {
        if (at + 1 == pending_.size()) {
            if (!settle) return 0;
            out.push_back(key_event(kEscape));
            return 1;
        }
        const char next = pending_[at + 1];
        if (next == '[') return step_csi(at, settle, out);
        if (next == 'O') return step_ss3(at, settle, out);
        if (next == '_') return step_apc(at, settle);
        return step_escape_char(at, out);
    }
    if (c < 0x20 || c == 0x7F) {
        out.push_back(key_event(control_key(c)));
        return 1;
    }
    if (c < 0x80) {
        out.push_back(key_event(key_for_char(c)));
        return 1;
    }
    return step_utf8(at, settle, out);
}

size_t KeyDecoder::step_paste(size_t at, bool settle, std::vector<TermEvent>& out) {
    std::string_view rest = std::string_view(pending_).substr(at);
    if (rest.starts_with(kPasteEnd)) {
        paste_ = false;
        return kPasteEnd.size();
    }
    if (!settle && kPasteEnd.starts_with(rest)) return 0;
    const uint8_t c = static_cast<uint8_t>(rest[0]);
    // Pasted text is text: control characters (the interrupt and suspend characters too), line
    // ends and escape sequences included, are dropped, so a paste never acts as a command.
    if (c < 0x20 || c == 0x7F) return 1;
    if (c < 0x80) {
        out.push_back(key_event(key_for_char(c)));
        return 1;
    }
    return step_utf8(at, settle, out);
}

size_t KeyDecoder::step_csi(size_t at, bool settle, std::vector<TermEvent>& out) {
    const std::string_view rest = std::string_view(pending_).substr(at);
    // The Linux console's F1-F5: ESC [ [ and a letter.
    if (rest.size() >= 3 && rest[2] == '[') {
        if (rest.size() < 4) return settle ? rest.size() : 0;
        lookup(rest.substr(0, 4), out);
        return 4;
    }
    // An X10 mouse report: ESC [ M and three bytes.
    if (rest.size() >= 3 && rest[2] == 'M') {
        if (rest.size() < 6) return settle ? rest.size() : 0;
        int column = static_cast<uint8_t>(rest[4]) - 33, row = static_cast<uint8_t>(rest[5]) - 33;
        if (column >= 0 && row >= 0)
            out.push_back({TermEvent::Kind::pointer,
                           {},
                           static_cast<int16_t>(column),
                           static_cast<int16_t>(row)});
        return 6;
    }
    size_t end = 2;
    while (end < rest.size() && rest[end] >= 0x20 && rest[end] <= 0x3F) ++end;
    if (end == rest.size()) {
        if (rest.size() > kLongestSequence) {
            skipping_ = true;
            return rest.size();
        }
        return settle ? rest.size() : 0;
    }
    const char final = rest[end];
    if (final < 0x40 || final > 0x7E) return end;  // broken off by a stray byte: drop the start
    if (end >= kLongestSequence) return end + 1;
    const std::string_view seq = rest.substr(0, end + 1);
    const std::string_view params = rest.substr(2, end - 2);
    if (lookup(seq, out)) return seq.size();
    if (params.starts_with('<') && (final == 'M' || final == 'm')) {
        std::vector<int> v = numbers(params.substr(1));
        if (v.size() == 3 && v[1] >= 1 && v[2] >= 1)
            out.push_back({TermEvent::Kind::pointer,
                           {},
                           static_cast<int16_t>(v[1] - 1),
                           static_cast<int16_t>(v[2] - 1)});
        return seq.size();
    }
    if (!params.empty() && (params[0] < '0' || params[0] > ';')) return seq.size();
    const std::vector<int> v = numbers(params);
    if (final == '~') {
        if (v[0] == 200) {
            paste_ = true;
            return seq.size();
        }
        // The same key with modifiers (ESC [ 3 ; 5 ~): the key alone.
        lookup("\x1b[" + std::to_string(v[0]) + "~", out);
        return seq.size();
    }
    // Modified cursor and function keys (ESC [ 1 ; 5 A): the key alone.
    if (std::string_view("ABCDHFPQRS").find(final) != std::string_view::npos) {
        if (!lookup(std::string("\x1b[") + final, out)) lookup(std::string("\x1bO") + final, out);
    }
    return seq.size();
}

size_t KeyDecoder::step_ss3(size_t at, bool settle, std::vector<TermEvent>& out) {
    const std::string_view rest = std::string_view(pending_).substr(at);
    size_t end = 2;
    while (end < rest.size() && rest[end] >= '0' && rest[end] <= ';') ++end;
    if (end == rest.size()) {
        if (rest.size() > kLongestSequence) {
            skipping_ = true;
            return rest.size();
        }
        if (!settle) return 0;
        // ESC O and nothing after it: Alt with O, as ESC and any other letter.
        return end == 2 ? step_escape_char(at, out) : rest.size();
    }
    const char final = rest[end];
    if (final < 0x40 || final > 0x7E) return end;
    if (end >= kLongestSequence) return end + 1;
    lookup(std::string("\x1bO") + final, out);
    return end + 1;
}

// An APC string (ESC _ ... ESC \\), such as a terminal's late answer to a question: dropped.
size_t KeyDecoder::step_apc(size_t at, bool settle) {
    const std::string_view rest = std::string_view(pending_).substr(at);
    const size_t end = rest.find("\x1b\\");
    for (size_t i = 2; i < std::min(end, rest.size()); ++i)
        if (signal_char(static_cast<uint8_t>(rest[i]))) return i;  // dropped up to it
    if (end != std::string_view::npos) return end + 2;
    if (rest.size() > kLongestString) {
        skipping_string_ = true;
        return rest.size();
    }
    return settle ? rest.size() : 0;
}

// ESC and a byte that starts no sequence: Alt with a letter, else Escape on its own.
size_t KeyDecoder::step_escape_char(size_t at, std::vector<TermEvent>& out) {
    const std::string_view pair = std::string_view(pending_).substr(at, 2);
    if (lookup(pair, out)) return 2;
    const uint8_t c = static_cast<uint8_t>(pair[1]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        out.push_back(key_event({0, key_for_char(static_cast<uint8_t>(c | 0x20)).scan}));
        return 2;
    }
    out.push_back(key_event(kEscape));
    return 1;
}

size_t KeyDecoder::step_utf8(size_t at, bool settle, std::vector<TermEvent>& out) {
    const std::string_view rest = std::string_view(pending_).substr(at);
    const size_t length = utf8_length(static_cast<uint8_t>(rest[0]));
    if (length == 0) return 1;  // a stray continuation byte or an invalid lead
    char32_t c = static_cast<uint8_t>(rest[0]) & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if (i == rest.size()) return settle ? rest.size() : 0;
        const uint8_t b = static_cast<uint8_t>(rest[i]);
        if ((b & 0xC0) != 0x80) return i;  // broken off: drop what came so far
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return length;
    if (std::optional<uint8_t> code = nearest_cp437(c))
        out.push_back(key_event(key_for_char(*code)));
    return length;
}

}  // namespace pc::display
