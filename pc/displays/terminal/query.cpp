/*
 * Asks a terminal what it supports and picks its answers out of the bytes that come back mixed
 * with keystrokes. The questions go out as one string; take_answers may then be called repeatedly
 * as input arrives, adding to the same TermAnswers and leaving an unfinished sequence in the
 * buffer for the next call.
 */
#include "pc/terminal/query.h"

#include <charconv>
#include <vector>

namespace pc::display {

namespace {

constexpr std::string_view kSynchronizedQuestion = "\x1b[?2026$p";  // DECRQM
constexpr std::string_view kKittyQuestion = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kAttributesQuestion = "\x1b[c";

// Answers longer than this are not answers.
constexpr size_t kLongestAnswer = 256;

// An empty or unreadable field counts as 0, so positions are kept: "62;4" gives 62 and 4, "1;;4"
// gives 1, 0 and 4.
std::vector<int> numbers(std::string_view params) {
    std::vector<int> out;
    size_t start = 0;
    while (start <= params.size()) {
        size_t end = params.find(';', start);
        if (end == std::string_view::npos) end = params.size();
        int v = 0;
        std::from_chars(params.data() + start, params.data() + end, v);
        out.push_back(v);
        start = end + 1;
    }
    return out;
}

}  // namespace

std::string terminal_questions(std::string_view term) {
    std::string q(kSynchronizedQuestion);
    if (!term.starts_with("tmux") && !term.starts_with("screen")) q += kKittyQuestion;
    // Asked last because terminals answer in order: once this reply is in, no earlier answer is
    // still to come, which is why it alone sets complete.
    q += kAttributesQuestion;
    return q;
}

std::string take_answers(std::string& bytes, TermAnswers& answers) {
    std::string keys;
    size_t at = 0;
    while (at < bytes.size()) {
        const std::string_view rest = std::string_view(bytes).substr(at);
        if (rest[0] != '\x1b' || rest.size() < 2 || (rest[1] != '[' && rest[1] != '_')) {
            // Stays in the buffer, so a lone Escape key press isn't returned as a key until more
            // bytes follow it.
            if (rest == "\x1b") break;  // perhaps the start of an answer
            keys += rest[0];
            ++at;
            continue;
        }
        if (rest[1] == '_') {
            // An APC string: the kitty graphics answer "ESC _ G i=31;OK ESC \".
            size_t end = rest.find("\x1b\\");
            if (end == std::string_view::npos) {
                // Without this limit, an unterminated string would hold back all later keys.
                if (rest.size() > kLongestAnswer) {
                    keys += rest;
                    at = bytes.size();
                }
                break;
            }
            const std::string_view body = rest.substr(2, end - 2);
            if (body.starts_with("Gi=31;OK")) answers.kitty_graphics = true;
            at += end + 2;
            continue;
        }
        // A control sequence: ESC [ parameters intermediates final.
        size_t end = 2;
        while (end < rest.size() && rest[end] >= 0x20 && rest[end] <= 0x3F) ++end;
        while (end < rest.size() && rest[end] >= 0x20 && rest[end] <= 0x2F) ++end;
        if (end == rest.size()) {
            if (rest.size() > kLongestAnswer) {
                keys += rest;
                at = bytes.size();
            }
            break;
        }
        const std::string_view seq = rest.substr(0, end + 1);
        const char final = seq.back();
        if (final == 'c' && seq.starts_with("\x1b[?")) {
            for (int v : numbers(seq.substr(3, seq.size() - 4)))
                if (v == 4) answers.sixel = true;
            answers.complete = true;
        } else if (final == 'y' && seq.starts_with("\x1b[?2026;") && seq.ends_with("$y")) {
            // "ESC [ ? 2026 ; 2 $ y" leaves "2026;2". States 1 (set) and 2 (reset) mean the mode
            // can be switched; 0 means it is unknown.
            const std::vector<int> v = numbers(seq.substr(3, seq.size() - 5));
            answers.synchronized = v.size() == 2 && (v[1] == 1 || v[1] == 2);
        } else {
            keys += seq;  // a key, not an answer
        }
        at += seq.size();
    }
    bytes.erase(0, at);
    return keys;
}

}  // namespace pc::display
