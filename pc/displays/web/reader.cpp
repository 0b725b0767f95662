/*
 * Turns the text screen into lines for a screen reader and works out what to say when it changes.
 * ScreenReader::read compares the new frame with the snapshot of the last one: it looks for window
 * corners that came or went, then at the selected item. The windows are found purely from the
 * characters drawn on the screen. What is said is gathered part by part, windows first and the
 * selection last, and the snapshot is replaced only at the end.
 */
#include "pc/web/reader.h"

#include <vector>

#include "pc/cp437.h"

namespace pc::display {

namespace {

constexpr uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8;
constexpr uint8_t kCloseBox = 0xFE;  // "[■]" in a window's title bar

// Code page 437's box drawing: frames and rules.
bool is_frame(uint8_t ch) {
    // Takes in single and double lines and their joins, so the walk down a window's left side is
    // not stopped where a rule meets the frame.
    return ch >= 0xB3 && ch <= 0xDA;
}

// What is not read aloud: the frames, and the shades and blocks around them (the desktop's
// pattern, gauges, scroll bars).
bool is_unread(uint8_t ch) {
    return ch >= 0xB0 && ch <= 0xDF;
}

// A cell is two bytes, the character and then its attribute, row after row: column 2 of row 1 is
// at (80 + 2) * 2 = 164. Nothing is checked here, so callers keep column and row on the screen.
uint8_t char_at(const uint8_t* cells, int column, int row) {
    return cells[(row * kScreenColumns + column) * 2];
}

uint8_t attr_at(const uint8_t* cells, int column, int row) {
    return cells[(row * kScreenColumns + column) * 2 + 1];
}

// Runs of spaces as one, none at either end.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Comparing bytes is enough for UTF-8, since no byte of a longer character equals a space.
        // Skipping a space while `out` is empty trims the start.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Cells `from` .. `to` - 1 of `row`, frames as spaces, squeezed.
std::string cells_text(const uint8_t* cells, int row, int from, int to) {
    std::string out;
    for (int column = from; column < to; ++column) {
        const uint8_t ch = char_at(cells, column, row);
        append_utf8(out, is_unread(ch) ? U' ' : cell_glyph(ch));
    }
    return squeezed(out);
}

struct Window {
    int left, top, right, bottom;  // the frame's cells
    std::string title;
    std::vector<std::string> text;  // its lines with something on them
    bool holds(const Frame::Selection& s) const {
        return s.column >= left && s.column <= right && s.row >= top && s.row <= bottom;
    }
};

// The window whose top left corner is at (`left`, `top`), when its frame is whole.
bool find_window(const uint8_t* cells, int left, int top, Window& w) {
    // The first top right corner in the row ends the window, so a frame that is covered there may
    // be taken as wider than it is, or not be found.
    int right = left + 1;
    while (right < kScreenColumns && char_at(cells, right, top) != kTopRight) ++right;
    int bottom = top + 1;
    // Down the left side, past the joins of rules across the window.
    while (bottom < kScreenRows && is_frame(char_at(cells, left, bottom)) &&
           char_at(cells, left, bottom) != kBottomLeft)
        ++bottom;
    // The test of `bottom` against the screen's height must come before the cell is read, or the
    // read would be past the last row. `w` is left as it was on failure.
    if (right == kScreenColumns || bottom == kScreenRows ||
        char_at(cells, left, bottom) != kBottomLeft)
        return false;
    w = {left, top, right, bottom, {}, {}};
    std::string title;
    for (int column = left + 1; column < right; ++column) {
        const uint8_t ch = char_at(cells, column, top);
        // `column + 2 < right` keeps the three cells inside the frame. Skipping adds 2, and the
        // loop's own step passes the third.
        const bool close_box = column + 2 < right && ch == '[' &&
                               char_at(cells, column + 1, top) == kCloseBox &&
                               char_at(cells, column + 2, top) == ']';
        if (close_box) {
            column += 2;
            continue;
        }
        append_utf8(title, is_unread(ch) ? U' ' : cell_glyph(ch));
    }
    w.title = squeezed(title);
    for (int row = top + 1; row < bottom; ++row)
        if (std::string line = cells_text(cells, row, left + 1, right); !line.empty())
            w.text.push_back(std::move(line));
    return true;
}

void add(std::string& say, const std::string& part) {
    // Parts are separated by a line break, and an empty one, such as a missing title, leaves no
    // blank line.
    if (part.empty()) return;
    if (!say.empty()) say += '\n';
    say += part;
}

}  // namespace

ScreenLines screen_lines(const uint8_t* cells) {
    ScreenLines lines;
    for (int row = 0; row < kScreenRows; ++row) {
        std::string& line = lines[row];
        for (int column = 0; column < kScreenColumns; ++column) {
            const uint8_t ch = char_at(cells, column, row);
            append_utf8(line, is_unread(ch) ? U' ' : cell_glyph(ch));
        }
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
        // is erased.
        line.erase(line.find_last_not_of(' ') + 1);
    }
    return lines;
}

std::string selected_item(const uint8_t* cells, const Frame::Selection& selection) {
    if (!selection.marked) return {};
    const int row = selection.row;
    const uint8_t attr = attr_at(cells, selection.column, row);
    int end = selection.column;
    // The item has no stored length: it ends where the attribute changes, at a frame or shade, or
    // at the screen's edge.
    while (end < kScreenColumns && attr_at(cells, end, row) == attr &&
           !is_unread(char_at(cells, end, row)))
        ++end;
    return cells_text(cells, row, selection.column, end);
}

ScreenReader::Reading ScreenReader::read(const Frame& frame) {
    Reading r;
    const bool was_text = read_any_ && last_.is_text();
    if (frame.mode == kModeGraphics) {
        // True only on the first reading or on coming from text, which is what keeps "graphics
        // screen" from being repeated with each graphics frame.
        r.lines_changed = !read_any_ || was_text;
        if (r.lines_changed) r.say = "graphics screen";
        lines_ = {};
        selected_.clear();
        last_.take(frame);
        read_any_ = true;
        return r;
    }
    static const std::array<uint8_t, kTextBytes> kNothing{};
    // `before` may point into last_, so last_.take must wait until both scans are done. With no
    // text frame before, the zeros make every window on the screen count as newly opened.
    const uint8_t* before = was_text ? last_.text.data() : kNothing.data();
    const uint8_t* now = frame.text;
    const bool moved = !was_text || frame.selection != last_.selection;
    bool opened = false;
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            // A window is known by its corner's cell alone: one that is moved counts as opened in
            // its new place, while one redrawn in the same place says nothing.
            if (char_at(now, column, row) != kTopLeft || char_at(before, column, row) == kTopLeft)
                continue;
            Window w;
            if (!find_window(now, column, row, w)) continue;
            opened = true;
            add(r.say, w.title);
            // When the selection moved into the window, the item itself is said further down, and
            // reading out the whole menu or list as well would bury it.
            if (!(moved && w.holds(frame.selection)))
                for (const std::string& line : w.text) add(r.say, line);
        }
    }
    // A window that closed brings the user back to the selection: it is said again.
    bool closed = false;
    for (int cell = 0; cell < kScreenColumns * kScreenRows && !closed; ++cell)
        closed = before[cell * 2] == kTopLeft && now[cell * 2] != kTopLeft;
    std::string selected = selected_item(now, frame.selection);
    // A new window may cover part of the selected item and so change its text. `opened` holds that
    // back unless the selection also moved or another window closed.
    if (moved || closed || (!opened && selected != selected_)) add(r.say, selected);
    selected_ = std::move(selected);
    r.lines = screen_lines(now);
    // The comparison has to come before lines_ is overwritten, or no change would ever be
    // reported.
    r.lines_changed = !read_any_ || r.lines != lines_;
    lines_ = r.lines;
    last_.take(frame);
    read_any_ = true;
    return r;
}

}  // namespace pc::display
