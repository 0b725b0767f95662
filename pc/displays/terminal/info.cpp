#include "pc/terminal/info.h"

#include <cstdlib>
#include <string_view>

#include "pc/quote.h"
// Last: it defines a macro for every capability name.
#include <term.h>

namespace pc::display {

namespace {

std::string* tputs_target = nullptr;

int put_into_target(int c) {
    tputs_target->push_back(static_cast<char>(c));
    return c;
}

// A capability string as it goes on the wire: through tputs, which turns the padding marks
// ("$<5>") into the delay the terminal needs (or nothing where it needs none) instead of text.
std::string padded(const char* s) {
    std::string out;
    if (s == nullptr) return out;
    tputs_target = &out;
    tputs(s, 1, put_into_target);
    tputs_target = nullptr;
    return out;
}

// The raw capability, for strings that take parameters or are matched against input.
std::string raw_cap(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

std::string cap(const char* name) {
    return padded(raw_cap(name).c_str());
}

std::string with_number(const std::string& format, int n) {
    if (format.empty()) return {};
    return padded(tiparm(format.c_str(), n));
}

}  // namespace

bool load_terminfo(int fd, TermInfo& info, std::string& error) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        error = "TERM is not set";
        return false;
    }
    // A terminal this host has no description of (a newer terminal over SSH, say) is taken
    // for the xterm that nearly every terminal follows.
    const std::string_view name(term);
    const char* fallback = name.find("256") != std::string_view::npos ? "xterm-256color" : "xterm";
    int status = 0;
    if (setupterm(nullptr, fd, &status) != 0 && setupterm(fallback, fd, &status) != 0) {
        error = "no terminfo description of the terminal type " + quoted(term);
        return false;
    }
    const std::string move = raw_cap("cup");
    if (move.empty()) {
        error = "the terminal type " + quoted(term) + " cannot place the cursor";
        return false;
    }
    TermControls& c = info.controls;
    c.move = [move](int row, int column) { return padded(tiparm(move.c_str(), row, column)); };
    c.clear = cap("clear");
    c.hide_cursor = cap("civis");
    c.show_cursor = cap("cnorm");
    const std::string shape = raw_cap("Ss");
    if (!shape.empty()) {
        c.block_cursor = with_number(shape, 1);      // blinking block
        c.underline_cursor = with_number(shape, 3);  // blinking underline
        info.cursor_default = with_number(shape, 0);
    } else {
        // The Linux console's "very visible" cursor is its block, its normal one the underline.
        c.block_cursor = cap("cvvis");
        c.underline_cursor = cap("cnorm");
    }
    int colours = tigetnum("colors");
    info.colours = colours > 0 ? colours : 0;
    info.rgb = tigetflag("RGB") > 0 || tigetflag("Tc") > 0;
    info.enter_screen = cap("smcup");
    info.leave_screen = cap("rmcup");
    info.keypad_on = cap("smkx");
    info.keypad_off = cap("rmkx");
    info.wrap_off = cap("rmam");
    info.wrap_on = cap("smam");
    info.reset_colours = cap("sgr0");
    info.acsc = raw_cap("acsc");
    info.acs_enable = cap("enacs");
    info.acs_on = cap("smacs");
    info.acs_off = cap("rmacs");
    info.paste_on = cap("BE");
    info.paste_off = cap("BD");
    info.has_mouse = !raw_cap("kmous").empty() || !raw_cap("XM").empty();

    // The terminfo names of the keys a PC has, with the BIOS key each gives.
    static constexpr std::pair<const char*, BiosKey> kKeys[] = {
        {"kcuu1", {0, scan_code(Scan::up)}},    {"kcud1", {0, scan_code(Scan::down)}},
        {"kcub1", {0, scan_code(Scan::left)}},  {"kcuf1", {0, scan_code(Scan::right)}},
        {"khome", {0, scan_code(Scan::home)}},  {"kend", {0, scan_code(Scan::end)}},
        {"kpp", {0, scan_code(Scan::pg_up)}},   {"knp", {0, scan_code(Scan::pg_dn)}},
        {"kich1", {0, scan_code(Scan::ins)}},   {"kdch1", {0, scan_code(Scan::del)}},
        {"kf1", {0, scan_code(Scan::f1)}},      {"kf2", {0, scan_code(Scan::f1, 1)}},
        {"kf3", {0, scan_code(Scan::f1, 2)}},   {"kf4", {0, scan_code(Scan::f1, 3)}},
        {"kf5", {0, scan_code(Scan::f1, 4)}},   {"kf6", {0, scan_code(Scan::f1, 5)}},
        {"kf7", {0, scan_code(Scan::f1, 6)}},   {"kf8", {0, scan_code(Scan::f1, 7)}},
        {"kf9", {0, scan_code(Scan::f1, 8)}},   {"kf10", {0, scan_code(Scan::f1, 9)}},
        {"kent", {13, scan_code(Scan::enter)}},
    };
    for (const auto& [name, key] : kKeys) {
        std::string bytes = raw_cap(name);
        // Single bytes (a Backspace described as ^H, say) are decoded as bytes already.
        if (bytes.size() > 1) info.keys.push_back({bytes, key});
    }
    if (std::string kcbt = raw_cap("kcbt"); kcbt.size() > 1) info.keys.push_back({kcbt, kBackTab});
    if (std::string kf11 = raw_cap("kf11"); kf11.size() > 1) info.keys.push_back({kf11, kF11});
    if (std::string kf12 = raw_cap("kf12"); kf12.size() > 1) info.keys.push_back({kf12, kF12});
    return true;
}

}  // namespace pc::display
