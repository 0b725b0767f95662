/*
 * Draws text, frames, windows and dialog controls straight into text-mode video memory, and reads
 * keys and edits fields for the dialogs. Coordinates count from 1, and the writes of single cells
 * go through cell, which drops positions off the 80 by 25 screen. The drawing shares screen_seg,
 * so init_screen has to run first. Keys come in through poll_key, which edit_field calls in a loop
 * until a key ends the edit. save_screen, restore_screen and release_screen copy the whole screen
 * to a heap buffer and back.
 */
#include "roster/screen.h"

#include <cstring>

#include "pc/crt.h"
#include "pc/heap.h"
#include "pc/memory.h"
#include "pc/selection.h"
#include "pc/video.h"

namespace roster {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr uint8_t kShadowAttr = 0x07;
constexpr uint8_t kStatusAttr = 0x70;
constexpr uint8_t kCursorHidden = 0x20;  // bit 5 of the start line hides the cursor
constexpr uint8_t kBullet = 7;

uint16_t screen_seg = pc::kColourTextSegment;

// The background goes in the high four bits: black (0) on light grey (7) gives 0x70.
uint8_t attribute(uint8_t fg, uint8_t bg) {
    return static_cast<uint8_t>(bg * 16 + fg);
}

// The cell (x, y), or nullptr when it is off the screen: nothing is ever written outside it.
uint8_t* cell(int x, int y) {
    if (x < 1 || x > kColumns || y < 1 || y > kRows) return nullptr;
    // A cell takes two bytes, the character and then its attribute. Cell (80, 25) is at (24 * 80 +
    // 79) * 2 = 3998.
    return pc::segment(screen_seg) + ((y - 1) * kColumns + (x - 1)) * 2;
}

void store(int x, int y, uint8_t ch, uint8_t attr) {
    if (uint8_t* c = cell(x, y)) {
        c[0] = ch;
        c[1] = attr;
    }
}

// Leaves the character alone, so shadows and focus changes keep the text beneath them.
void store_attr(int x, int y, uint8_t attr) {
    if (uint8_t* c = cell(x, y)) c[1] = attr;
}

// Text running past column 80 is cut, not carried to the next row, and characters left of column 1
// are dropped by cell.
void write_cells(std::string_view text, int x, int y, uint8_t attr) {
    for (size_t i = 0; i < text.size() && x + static_cast<int>(i) <= kColumns; ++i) {
        store(x + static_cast<int>(i), y, static_cast<uint8_t>(text[i]), attr);
    }
}

// Attributes of the cells at columns xa..xb, rows ya..yb, exactly as named.
void paint_cells(int xa, int ya, int xb, int yb, uint8_t attr) {
    for (int y = ya; y <= yb; ++y) {
        for (int x = xa; x <= xb; ++x) store_attr(x, y, attr);
    }
}

struct FrameChars {
    uint8_t top, bottom, side, top_left, top_right, bottom_right, bottom_left;
};

// Frame kinds 1, 2, 4 and 5 in code page 437; kind 3 is drawn apart.
constexpr FrameChars kFrames[] = {
    {0xC4, 0xC4, 0xB3, 0xDA, 0xBF, 0xD9, 0xC0},  // 1: single
    {0xCD, 0xCD, 0xBA, 0xC9, 0xBB, 0xBC, 0xC8},  // 2: double
    {0xDC, 0xDF, 0xDB, 0, 0, 0, 0},              // 3: solid blocks
    {0xC4, 0xC4, 0xBA, 0xD6, 0xB7, 0xBD, 0xD3},  // 4: double sides
    {0xCD, 0xCD, 0xB3, 0xD5, 0xB8, 0xBE, 0xD4},  // 5: double top and bottom
};

bool key_is_waiting() {
    return pc::crt::key_pressed();
}

// How an editor that only knows Enter and Escape, or also Up and Down, or digits, behaves.
enum class FieldKind : uint8_t { text, text_nav, digits };

// The loop shared by the three field editors; the ending key's kEdit code.
uint8_t edit_field(std::string& text, uint8_t x, uint8_t y, uint8_t width, FieldKind kind) {
    fill_box(x, y, x + width - 1, y, kBlack);
    write_at(text, x, y, kWhite, kBlack);
    // At most width - 1 characters fit; a longer text given in stays as it is until shortened.
    const size_t capacity = width > 0 ? width - 1u : 0u;
    size_t pos = 1;
    for (;;) {
        place_cursor(static_cast<uint8_t>(x + pos - 1), y);
        uint8_t ch = 0, scan = 0;
        poll_key(ch, scan);
        if (ch == 0 && scan == 0) continue;
        switch (scan) {
            case kScanHome:
                pos = 1;
                break;
            case kScanLeft:
                if (pos > 1) --pos;
                break;
            case kScanRight:
                if (pos < text.size() + 1) ++pos;
                break;
            case kScanEnd:
                pos = text.size() + 1;
                break;
            case kScanDel:
                if (pos < text.size() + 1) {
                    text.erase(pos - 1, 1);
                    // The added space wipes the old last character, which the shortened text no
                    // longer covers.
                    write_at(text + ' ', x, y, kWhite, kBlack);
                }
                break;
        }
        if (ch == kKeyBackspace) {
            if (pos > 1) {
                // The character left of the cursor is at index pos - 2. With Smith and pos 6 this
                // removes index 4, the h, and pos becomes 5.
                text.erase(pos - 2, 1);
                write_at(text + ' ', x, y, kWhite, kBlack);
                --pos;
            }
        } else if (ch != 0 && ch != kKeyEnter && ch != kKeyEscape) {
            bool allowed = kind != FieldKind::digits || (ch >= '0' && ch <= '9');
            if (allowed && text.size() < capacity) {
                text.insert(pos - 1, 1, static_cast<char>(ch));
                write_at(text, x, y, kWhite, kBlack);
                ++pos;
            }
        }
        if (ch == kKeyEnter) return kEditEnter;
        if (ch == kKeyEscape) return kEditEscape;
        // A plain text field ignores Up and Down, so there only Enter and Escape end the edit.
        if (kind != FieldKind::text) {
            if (scan == kScanUp) return kEditUp;
            if (scan == kScanDown) return kEditDown;
        }
    }
}

}  // namespace

uint16_t find_screen_segment() {
    return pc::bios_video_mode() == pc::kModeMonoText ? pc::kMonoTextSegment
                                                      : pc::kColourTextSegment;
}

void init_screen() {
    pc::crt::clear_screen();
    // Until this has run, drawing goes to the colour segment, which is the wrong one in monochrome
    // text mode.
    screen_seg = find_screen_segment();
}

void set_cursor(bool visible) {
    uint8_t base = pc::bios_video_mode() == pc::kModeMonoText ? 0 : 6;
    if (visible) {
        pc::set_cursor_shape(base + 6, base + 7);
    } else {
        pc::set_cursor_shape(kCursorHidden, kCursorHidden);
    }
}

void place_cursor(uint8_t x, uint8_t y) {
    pc::set_cursor_position(x - 1, y - 1);
}

void put_cell(uint8_t ch, uint8_t x, uint8_t y, uint8_t fg, uint8_t bg) {
    store(x, y, ch, attribute(fg, bg));
}

void write_at(std::string_view text, uint8_t x, uint8_t y, uint8_t fg, uint8_t bg) {
    write_cells(text, x, y, attribute(fg, bg));
}

// lead is the column inside the field where the text starts, so lead 4 means three spaces. The
// resize both pads and cuts: File with width 10 and lead 4 becomes three spaces, the word and
// three more spaces.
void write_padded(std::string_view text, uint8_t x, uint8_t y, uint8_t width, uint8_t lead,
                  uint8_t attr) {
    std::string shown(lead > 1 ? lead - 1 : 0, ' ');
    shown += text;
    shown.resize(width, ' ');
    write_cells(shown, x, y, attr);
}

void fill_box(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t bg) {
    uint8_t attr = attribute(15, bg);
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) store(x, y, ' ', attr);
    }
}

void fill_screen(uint8_t ch, uint8_t fg, uint8_t bg) {
    uint8_t attr = attribute(fg, bg);
    for (int y = 1; y <= kRows; ++y) {
        for (int x = 1; x <= kColumns; ++x) store(x, y, ch, attr);
    }
}

// Paints one column to the left of the columns named: x1 = 10 and x2 = 19 colour columns 9 to 18.
void paint_attr(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg) {
    paint_cells(x1 - 1, y1, x2 - 1, y2, attribute(fg, bg));
}

// A kind outside 1 to 5 draws nothing. Only the border is written; the inside stays as it was.
void draw_frame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg,
                uint8_t kind) {
    if (kind < 1 || kind > 5) return;
    const FrameChars& f = kFrames[kind - 1];
    uint8_t attr = attribute(fg, bg);
    if (kind == 3) {
        for (int x = x1; x <= x2; ++x) {
            store(x, y1, f.top, attr);
            store(x, y2, f.bottom, attr);
        }
        for (int y = y1 + 1; y <= y2 - 1; ++y) {
            store(x1, y, f.side, attr);
            store(x2, y, f.side, attr);
        }
        return;
    }
    for (int x = x1 + 1; x <= x2 - 1; ++x) {
        store(x, y1, f.top, attr);
        store(x, y2, f.bottom, attr);
    }
    for (int y = y1 + 1; y <= y2 - 1; ++y) {
        store(x1, y, f.side, attr);
        store(x2, y, f.side, attr);
    }
    store(x1, y1, f.top_left, attr);
    store(x2, y1, f.top_right, attr);
    store(x2, y2, f.bottom_right, attr);
    store(x1, y2, f.bottom_left, attr);
}

void draw_window(std::string_view title, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg,
                 uint8_t bg) {
    draw_frame(x1, y1, x2, y2, fg, bg, 2);
    fill_box(x1 + 1, y1 + 1, x2 - 1, y2 - 1, bg);
    if (!title.empty()) {
        uint8_t attr = attribute(fg, bg);
        write_cells("[\xFE]", x1 + 2, y1, attr);
        // Gives the column of the space before the title. For About in columns 25 to 55 that is 40
        // - 2 - 1 = 37, so the word takes columns 38 to 42.
        auto start_of = [&](size_t length) {
            return (x1 + x2) / 2 - static_cast<int>(length) / 2 - 1;
        };
        // A title too long for the window is cut so that it stays off the corners.
        size_t length = title.size();
        while (length > 0 &&
               (start_of(length) <= x1 || start_of(length) + static_cast<int>(length) + 1 >= x2))
            --length;
        if (length > 0)
            write_cells(" " + std::string(title.substr(0, length)) + " ", start_of(length), y1,
                        attr);
    }
    // The shadow is one row below, shifted two columns right. It is left out from y2 = 24 on,
    // where it would fall on the status line in row 25.
    if (y2 <= 23) paint_cells(x1 + 2, y2 + 1, x2 + 2, y2 + 1, kShadowAttr);
    // The side shadow is two columns wide, one when only column 80 is left, and absent when the
    // window reaches column 80.
    if (x2 <= 78) {
        paint_cells(x2 + 1, y1 + 1, x2 + 2, y2, kShadowAttr);
    } else if (x2 == 79) {
        paint_cells(80, y1 + 1, 80, y2, kShadowAttr);
    }
}

void status_line(std::string_view text) {
    write_padded(text, 1, 25, 80, 2, kStatusAttr);
}

// The caller owns the new buffer and must give it to release_screen. A pointer already in out is
// overwritten without being released.
void save_screen(ScreenBuffer& out) {
    out = static_cast<ScreenBuffer>(pc::heap::alloc(kScreenBufferBytes));
    std::memcpy(out, pc::segment(screen_seg), kScreenBufferBytes);
}

// The buffer stays allocated, so it can be restored again and still has to be released.
void restore_screen(ScreenBuffer buffer) {
    std::memcpy(pc::segment(screen_seg), buffer, kScreenBufferBytes);
}

void release_screen(ScreenBuffer& buffer) {
    pc::heap::release(buffer, kScreenBufferBytes);
    buffer = nullptr;
}

// Returns at once, with both values 0 when no key is waiting. An extended key is read as a 0
// followed by its scan code, so an ordinary key leaves scan at 0 and an arrow key leaves ch at 0.
void poll_key(uint8_t& ch, uint8_t& scan) {
    ch = 0;
    scan = 0;
    if (!key_is_waiting()) return;
    ch = pc::crt::read_key();
    if (ch == 0) scan = pc::crt::read_key();
}

// The key is not read here; it stays waiting for the caller to take.
void wait_for_key() {
    while (!key_is_waiting()) {
    }
}

void drain_keys() {
    do {
        // A 0 announces an extended key, whose second byte must be read too or it would pass for a
        // key of its own.
        if (pc::crt::read_key() == 0) pc::crt::read_key();
    } while (key_is_waiting());
}

void edit_text(std::string& text, uint8_t x, uint8_t y, uint8_t width, bool& cancelled) {
    cancelled = edit_field(text, x, y, width, FieldKind::text) == kEditEscape;
}

void edit_text_nav(std::string& text, uint8_t x, uint8_t y, uint8_t width, uint8_t& result) {
    result = edit_field(text, x, y, width, FieldKind::text_nav);
}

void edit_digits(std::string& text, uint8_t x, uint8_t y, uint8_t width, uint8_t& result) {
    result = edit_field(text, x, y, width, FieldKind::digits);
}

// Changes colours only, so the label must already be on the screen.
void button(bool focused, uint8_t x, uint8_t y, uint8_t width) {
    if (focused) {
        paint_attr(x, y, x + width - 1, y, kBlack, kLightGrey);
        pc::mark_selection(static_cast<uint8_t>(x - 1), static_cast<uint8_t>(y - 1));
    } else {
        paint_attr(x, y, x + width - 1, y, kLightGrey, kBlack);
    }
}

void check_box(bool focused, bool ticked, uint8_t x, uint8_t y, uint8_t width,
               uint8_t mark_offset) {
    button(focused, x, y, width);
    uint8_t attr = focused ? 0x70 : 0x07;
    // mark_offset counts from 1: with x = 10 and an offset of 2 the mark goes in column 11.
    store(x + mark_offset - 1, y, ticked ? 'X' : ' ', attr);
}

// The options take consecutive rows from y down. Focus and selection are separate, so moving the
// focus does not move the bullet.
void radio_group(uint8_t focus_index, uint8_t selected, uint8_t x, uint8_t y, uint8_t count,
                 uint8_t width, uint8_t mark_offset) {
    for (int i = 1; i <= count; ++i) {
        bool focused = i == focus_index;
        int row = y + i - 1;
        button(focused, x, static_cast<uint8_t>(row), width);
        store(x + mark_offset - 1, row, i == selected ? kBullet : ' ', focused ? 0x70 : 0x07);
    }
}

void show_error(std::string_view message) {
    // The box grows with the message. For 20 characters half is 10, giving a window from column 27
    // to 52 with the text in columns 30 to 49. Beyond 73 characters the left edge would fall off
    // the screen.
    const int half = static_cast<int>(message.size()) / 2;
    const SavedScreen saved;
    draw_window("Error", static_cast<uint8_t>(37 - half), 11, static_cast<uint8_t>(42 + half), 15,
                kWhite, kBlack);
    write_cells(message, 40 - half, 13, attribute(kWhite, kBlack));
    status_line("Press any key to continue");
    wait_for_key();
    uint8_t ch = 0, scan = 0;
    // Takes just the one key that closes the box; keys typed after it stay for the dialog beneath.
    poll_key(ch, scan);
}

}  // namespace roster
