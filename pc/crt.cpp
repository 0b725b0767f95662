#include "pc/crt.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/video.h"

namespace pc::crt {

namespace {

constexpr uint8_t kAttr = 0x07;
constexpr uint8_t kCtrlZ = 26;

uint8_t* text() {
    return segment(bios_video_mode() == kModeMonoText ? kMonoTextSegment : kColourTextSegment);
}

void scroll_up() {
    uint8_t* t = text();
    constexpr int row_bytes = kScreenColumns * 2;
    std::copy(t + row_bytes, t + row_bytes * kScreenRows, t);
    for (int i = 0; i < row_bytes; i += 2) {
        t[row_bytes * (kScreenRows - 1) + i] = ' ';
        t[row_bytes * (kScreenRows - 1) + i + 1] = kAttr;
    }
}

void put_char(uint8_t ch) {
    uint8_t col = 0, row = 0;
    get_cursor_position(col, row);
    switch (ch) {
        case '\r':
            col = 0;
            break;
        case '\n':
            if (row == kScreenRows - 1)
                scroll_up();
            else
                ++row;
            break;
        case 8:
            if (col > 0) --col;
            break;
        case 7:
            break;  // the bell
        default: {
            uint8_t* cell = text() + (row * kScreenColumns + col) * 2;
            cell[0] = ch;
            cell[1] = kAttr;
            if (++col == kScreenColumns) {
                col = 0;
                if (row == kScreenRows - 1)
                    scroll_up();
                else
                    ++row;
            }
        }
    }
    set_cursor_position(col, row);
}

// Standard input stands in for the keyboard when nothing else can type.
bool line_from_stdin() {
    const machine::State& s = machine::state();
    return s.settings.script.empty() && !isatty(STDIN_FILENO);
}

// A line typed at the keyboard holds at most this many characters; standard input keeps as many.
constexpr size_t kLineChars = 127;

// Standard input, read a block at a time.
struct StdinBuffer {
    std::array<uint8_t, 4096> bytes{};
    size_t next = 0, end = 0;
    bool at_end = false;
};
StdinBuffer stdin_buffer;

// One byte of standard input, or -1 at its end; a signal meanwhile is handled at once.
int stdin_byte() {
    StdinBuffer& in = stdin_buffer;
    while (in.next == in.end) {
        if (in.at_end) return -1;
        ssize_t n = ::read(STDIN_FILENO, in.bytes.data(), in.bytes.size());
        machine::service();  // a signal that cut the read short, or came with its end
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            in.at_end = true;
            return -1;
        }
        in.next = 0;
        in.end = static_cast<size_t>(n);
    }
    return in.bytes[in.next++];
}

std::optional<std::string> read_stdin_line() {
    std::string line;
    bool any = false;
    for (;;) {
        int c = stdin_byte();
        if (c < 0 || c == kCtrlZ) return any ? std::optional(line) : std::nullopt;
        if (c == '\n') return line;
        if (c == '\r') {
            // CR ends the line; a LF right after it belongs to it (a lone CR's next byte is
            // the start of the next line, which nothing reads).
            stdin_byte();
            return line;
        }
        any = true;
        if (line.size() < kLineChars) line += static_cast<char>(c);  // the rest is skipped
    }
}

}  // namespace

void clear_screen() {
    uint8_t* t = text();
    for (int i = 0; i < kScreenColumns * kScreenRows * 2; i += 2) {
        t[i] = ' ';
        t[i + 1] = kAttr;
    }
    set_cursor_position(0, 0);
}

void goto_xy(uint8_t x, uint8_t y) {
    if (x < 1 || x > kScreenColumns || y < 1 || y > kScreenRows) return;
    set_cursor_position(x - 1, y - 1);
}

uint8_t where_x() {
    uint8_t col = 0, row = 0;
    get_cursor_position(col, row);
    return col + 1;
}

uint8_t where_y() {
    uint8_t col = 0, row = 0;
    get_cursor_position(col, row);
    return row + 1;
}

void write(std::string_view s) {
    if (bios_video_mode() == kModeGraphics) return;
    for (char c : s) put_char(static_cast<uint8_t>(c));
}

void write_line(std::string_view s) {
    write(s);
    write("\r\n");
}

std::optional<std::string> read_line() {
    if (line_from_stdin()) return read_stdin_line();
    std::string line;
    for (;;) {
        BiosKey k = read_bios_key();
        if (k.ch == '\r') {
            write("\r\n");
            return line;
        }
        if (k.ch == kCtrlZ) return std::nullopt;
        if (k.ch == 8) {
            if (!line.empty()) {
                line.pop_back();
                write("\b \b");
            }
        } else if (k.ch != 0 && k.ch != 27 && line.size() < kLineChars) {
            line += static_cast<char>(k.ch);
            write(std::string_view(reinterpret_cast<const char*>(&k.ch), 1));
        }
    }
}

bool key_pressed() {
    return machine::state().keyboard.crt_pending_scan != 0 || key_waiting();
}

uint8_t read_key() {
    uint8_t& pending_scan = machine::state().keyboard.crt_pending_scan;
    if (pending_scan != 0) {
        uint8_t scan = pending_scan;
        pending_scan = 0;
        return scan;
    }
    BiosKey k = read_bios_key();
    if (k.ch == 0 && k.scan == 0) return 3;  // Ctrl-Break reads as Ctrl-C
    if (k.ch == 0) pending_scan = k.scan;
    return k.ch;
}

void delay(uint16_t ms) {
    machine::pass_until(machine::now_ns() + int64_t{ms} * 1'000'000, false);
    machine::service();
}

}  // namespace pc::crt
