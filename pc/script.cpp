/*
 * Translates between the text of an input script and lists of keystrokes and commands, in both
 * directions. Reading goes line by line: the text is cut into lines, each line into words, and the
 * words are checked and turned into one command; the first bad line ends the whole parse with its
 * number in the message. Writing turns keys back into a "text" or "key" line, which is how a
 * recording stores them. The two directions share the key name table and the quoting rules, so a
 * change to one must be matched in the other for a recorded line to read back as the same keys.
 */
#include "pc/script.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "pc/cp437.h"
#include "pc/quote.h"

namespace pc {

namespace {

// The name is a view, so it must point at storage that outlives the table; the string literals
// below do.
struct NamedKey {
    std::string_view name;
    BiosKey key;
};

constexpr BiosKey key_of(uint8_t ch, Scan scan) {
    return {ch, scan_code(scan)};
}

// Searched in both directions: a script may spell a name in any case, while a written line uses
// the spelling here. Keys that type no character have ch 0 and are told apart by scan code alone,
// so both fields must match when a key is looked up.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", key_of(13, Scan::enter)}, {"Esc", key_of(27, Scan::escape)},
    {"Tab", key_of(9, Scan::tab)},      {"Backspace", key_of(8, Scan::backspace)},
    {"Space", key_of(32, Scan::space)}, {"Up", key_of(0, Scan::up)},
    {"Down", key_of(0, Scan::down)},    {"Left", key_of(0, Scan::left)},
    {"Right", key_of(0, Scan::right)},  {"Home", key_of(0, Scan::home)},
    {"End", key_of(0, Scan::end)},      {"PgUp", key_of(0, Scan::pg_up)},
    {"PgDn", key_of(0, Scan::pg_dn)},   {"Ins", key_of(0, Scan::ins)},
    {"Del", key_of(0, Scan::del)},      {"F1", key_of(0, Scan::f1)},
    {"F2", key_of(0, Scan::f2)},        {"F3", key_of(0, Scan::f3)},
    {"F4", key_of(0, Scan::f4)},        {"F5", key_of(0, Scan::f5)},
    {"F6", key_of(0, Scan::f6)},        {"F7", key_of(0, Scan::f7)},
    {"F8", key_of(0, Scan::f8)},        {"F9", key_of(0, Scan::f9)},
    {"F10", key_of(0, Scan::f10)},
};

// The casts matter because std::tolower is undefined for a negative char, which a byte above 127
// can be.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Accepts decimal or 0x hexadecimal and demands that the whole word is used: "0x1F" gives 31,
// while "12a", "-1" and a bare "0x" give nothing.
std::optional<uint32_t> parse_number(std::string_view s, uint32_t max) {
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // Wider than the result, so 4294967296 is read in full and then fails the test against max
    // instead of wrapping to 0. A number too big even for 64 bits is reported through ec.
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v > max) return std::nullopt;
    return static_cast<uint32_t>(v);
}

// Splits a line into words, keeping a quoted string (with \" and \\) as one word that starts
// with the quote.
bool split(std::string_view line, std::vector<std::string>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        // Reached only where a word would start, so "a#b" stays one word and a '#' inside quotes
        // is text.
        if (line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            // The opening quote stays in the word so that parse_line can tell "text" with a string
            // from "text" with a bare word. The closing one is dropped.
            word += '"';
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash before any other character, or at the end of the line, is kept as it
                // stands: \n is two characters, not a line break.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                error = "the string has no closing quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

// Decodes UTF-8 into code-page-437 keys.
bool text_keys(std::string_view utf8, std::vector<BiosKey>& keys, std::string& error) {
    // Decoding comes first because one character may take several bytes but must become a single
    // key.
    const auto text = decode_utf8(utf8);
    if (!text) {
        error = "the text is not valid UTF-8";
        return false;
    }
    for (const char32_t c : *text) {
        auto code = unicode_to_cp437(c);
        if (!code) {
            error = "the text holds a character that code page 437 does not have";
            return false;
        }
        keys.push_back(key_for_char(*code));
    }
    return true;
}

// With no slash and no leading dot, a name can be neither a path nor "..". A quoted name fails
// too, since its word still begins with the quote.
bool valid_dump_name(std::string_view name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

// Needs at least one word. On failure cmd may be half filled, so the caller must drop it.
bool parse_line(const std::vector<std::string>& w, ScriptCommand& cmd, std::string& error) {
    const std::string& verb = w[0];
    auto one_number = [&](uint32_t& out) {
        if (w.size() != 2) {
            error = quoted(verb) + " takes one number";
            return false;
        }
        auto n = parse_number(w[1], 0xFFFFFFFFu);
        if (!n) {
            error = quoted(w[1]) + " is not a number";
            return false;
        }
        out = *n;
        return true;
    };
    if (verb == "key") {
        cmd.kind = ScriptCommand::Kind::keys;
        if (w.size() < 2) {
            error = "\"key\" needs at least one key name";
            return false;
        }
        for (size_t i = 1; i < w.size(); ++i) {
            // A raw key spans two words: "ch=65 scan=30" becomes the key {65, 30}, and the extra
            // step of i passes over the scan word. The bound of 255 makes the casts to a byte
            // lossless.
            if (w[i].rfind("ch=", 0) == 0) {
                auto ch = parse_number(std::string_view(w[i]).substr(3), 255);
                if (!ch || i + 1 >= w.size() || w[i + 1].rfind("scan=", 0) != 0) {
                    error = "a raw key is written ch=N scan=M, with N and M from 0 to 255";
                    return false;
                }
                auto scan = parse_number(std::string_view(w[i + 1]).substr(5), 255);
                if (!scan) {
                    error = "a raw key is written ch=N scan=M, with N and M from 0 to 255";
                    return false;
                }
                cmd.keys.push_back({static_cast<uint8_t>(*ch), static_cast<uint8_t>(*scan)});
                ++i;
                continue;
            }
            BiosKey k;
            if (!key_by_name(w[i], k)) {
                error = "unknown key name " + quoted(w[i]);
                return false;
            }
            cmd.keys.push_back(k);
        }
        return true;
    }
    if (verb == "text") {
        cmd.kind = ScriptCommand::Kind::keys;
        if (w.size() != 2 || w[1].empty() || w[1][0] != '"') {
            error = "\"text\" takes one quoted string";
            return false;
        }
        return text_keys(std::string_view(w[1]).substr(1), cmd.keys, error);
    }
    if (verb == "idle") {
        cmd.kind = ScriptCommand::Kind::idle;
        if (!one_number(cmd.count)) return false;
        // The recorder splits longer idle runs at this same limit, so its lines are accepted here.
        if (cmd.count > kMaxIdlePolls) {
            error = "\"idle\" takes at most " + std::to_string(kMaxIdlePolls) + " polls, not " +
                    quoted(w[1]);
            return false;
        }
        return true;
    }
    if (verb == "wait") {
        cmd.kind = ScriptCommand::Kind::wait;
        return one_number(cmd.count);
    }
    if (verb == "mouse") {
        cmd.kind = ScriptCommand::Kind::mouse;
        // With the wrong number of words these stay empty, so one test catches both a bad count
        // and a bad value.
        std::optional<uint32_t> x, y, b;
        if (w.size() == 4)
            x = parse_number(w[1], 639), y = parse_number(w[2], 199), b = parse_number(w[3], 7);
        if (!x || !y || !b) {
            error = "\"mouse\" takes X from 0 to 639, Y from 0 to 199 and BUTTONS from 0 to 7";
            return false;
        }
        cmd.x = static_cast<int16_t>(*x);
        cmd.y = static_cast<int16_t>(*y);
        cmd.buttons = static_cast<uint8_t>(*b);
        return true;
    }
    if (verb == "dump") {
        cmd.kind = ScriptCommand::Kind::dump;
        if (w.size() != 2 || !valid_dump_name(w[1])) {
            error = "\"dump\" takes one name of letters, digits, '_', '-' and '.'";
            return false;
        }
        cmd.name = w[1];
        return true;
    }
    error = "unknown command " + quoted(verb);
    return false;
}

// A key `text` can carry: a character a US keyboard types as it is.
bool plain_char(BiosKey k) {
    // Comparing the whole key also checks the scan code: the same character typed by a different
    // key is not plain and gets written raw.
    return k.ch >= 32 && key_for_char(k.ch) == k;
}

// Tries the table first, then the bare character, then the raw form, which can express any key. A
// space is thus written "Space", as a blank would only separate words.
std::string key_name(BiosKey k) {
    for (const auto& nk : kNamedKeys)
        if (nk.key == k) return std::string(nk.name);
    // '#' would start a comment and '"' a string.
    if (k.ch > 32 && k.ch < 127 && k.ch != '#' && k.ch != '"' && plain_char(k))
        return std::string(1, static_cast<char>(k.ch));
    return "ch=" + std::to_string(k.ch) + " scan=" + std::to_string(k.scan);
}

}  // namespace

// The list must not be empty, because parse_line refuses a "key" without names. Two or more plain
// keys such as H and i give text "Hi"; a single one, or a mix with Enter, gives a "key" line.
std::string format_keys(const std::vector<BiosKey>& keys) {
    bool as_text = keys.size() >= 2;
    for (BiosKey k : keys) as_text = as_text && plain_char(k);
    if (as_text) {
        std::string line = "text \"";
        for (BiosKey k : keys) {
            // Undone by split. An unescaped backslash as the last key would swallow the closing
            // quote.
            if (k.ch == '"' || k.ch == '\\') line += '\\';
            append_utf8(line, cp437_to_unicode(k.ch));
        }
        return line + "\"";
    }
    std::string line = "key";
    for (BiosKey k : keys) line += " " + key_name(k);
    return line;
}

// A single character is taken literally, so its case counts, while the longer names ignore case.
bool key_by_name(std::string_view name, BiosKey& key) {
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
        key = key_for_char(static_cast<uint8_t>(name[0]));
        return true;
    }
    for (const auto& nk : kNamedKeys) {
        if (iequals(nk.name, name)) {
            key = nk.key;
            return true;
        }
    }
    return false;
}

bool parse_script(std::string_view text, Script& script, std::string& error) {
    script.commands.clear();
    int line_no = 0;
    size_t pos = 0;
    // The test is <= so that a last line without a line break, and an empty text, still pass
    // through the loop; pos then moves beyond the size and ends it.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Lets scripts with CR LF line ends parse like the others.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++line_no;
        pos = end + 1;
        std::vector<std::string> words;
        std::string why;
        ScriptCommand cmd;
        if (!split(line, words, why) || (!words.empty() && !parse_line(words, cmd, why))) {
            error = "line " + std::to_string(line_no) + ": " + why;
            // A failed parse leaves no commands behind, so a script never runs in part.
            script.commands.clear();
            return false;
        }
        if (words.empty()) continue;
        cmd.line = line_no;
        script.commands.push_back(std::move(cmd));
    }
    return true;
}

}  // namespace pc
