#include "pc/terminal/render.h"

#include <utility>

#include "pc/cp437.h"

namespace pc::display {

namespace {

// Cells that differ from the last picture this few columns after the cursor are reached by
// writing the unchanged cells between, which is shorter than a cursor move.
constexpr int kLongestRewrite = 3;

constexpr char32_t kUpperHalfBlock = U'\u2580';

// Matches no cell of a picture: what the renderer holds for a cell it has not sent.
constexpr TermCell kUnknown{U'\0', {}};

// The same as a == b, without a branch for each member: most cells of a picture are unchanged.
bool same(const TermCell& a, const TermCell& b) {
    return ((a.glyph ^ b.glyph) | (a.style.fg ^ b.style.fg) | (a.style.bg ^ b.style.bg) |
            static_cast<uint32_t>(a.style.underline != b.style.underline)) == 0;
}

}  // namespace

Renderer::Renderer(TermControls controls, ColourDepth depth, GlyphSpeller glyphs)
    : controls_(std::move(controls)), depth_(depth), glyphs_(std::move(glyphs)) {}

void Renderer::forget() {
    known_ = false;
    style_.reset();
    cursor_.reset();
    row_ = column_ = -1;
}

void Renderer::draw(const TermPicture& picture, std::string& out) {
    if (!known_ || !picture.same_place(shown_)) {
        // The clear fills with the current colours where the terminal erases in them.
        append_sgr(out, nullptr, picture.margin.style, depth_);
        style_ = picture.margin.style;
        out += glyphs_.acs_off();
        line_drawing_ = false;
        out += controls_.clear;
        row_ = column_ = -1;
        shown_ = picture;
        shown_.cells.assign(picture.cells.size(), kUnknown);
        known_ = true;
    }
    // The cursor is hidden while cells change, so that it is not seen running over the screen.
    bool visible = cursor_ && cursor_->shape != CursorShape::hidden;
    bool hidden_for_drawing = false;
    for (int row = 0; row < picture.height; ++row) {
        for (int column = 0; column < picture.width; ++column) {
            size_t i = static_cast<size_t>(row) * picture.width + column;
            if (same(picture.cells[i], shown_.cells[i])) continue;
            if (visible && !hidden_for_drawing) {
                out += controls_.hide_cursor;
                hidden_for_drawing = true;
            }
            move_to(picture.top + row, picture.left + column, picture, out);
            put(picture.cells[i], out);
            shown_.cells[i] = picture.cells[i];
        }
    }
    const TermCursor& want = picture.cursor;
    bool now_visible = visible && !hidden_for_drawing;
    if (want.shape == CursorShape::hidden) {
        if (!cursor_ || now_visible) out += controls_.hide_cursor;
        if (want.parked) move_to(want.row, want.column, picture, out);
    } else {
        move_to(want.row, want.column, picture, out);
        if (!cursor_ || cursor_->shape != want.shape)
            out += want.shape == CursorShape::block ? controls_.block_cursor
                                                    : controls_.underline_cursor;
        if (!now_visible) out += controls_.show_cursor;
    }
    cursor_ = want;
}

void Renderer::move_to(int row, int column, const TermPicture& picture, std::string& out) {
    if (row == row_ && column == column_) return;
    if (row == row_ && column_ >= picture.left && column > column_ &&
        column - column_ <= kLongestRewrite && row >= picture.top &&
        row < picture.top + picture.height && column <= picture.left + picture.width) {
        // The cells between are unchanged (shown_ equals the picture there); rewriting them
        // costs no colour change when they have the current colours.
        size_t line = static_cast<size_t>(row - picture.top) * picture.width;
        size_t first = line + (column_ - picture.left), last = line + (column - picture.left);
        bool same_style = true;
        for (size_t i = first; i < last; ++i)
            same_style = same_style && style_ && picture.cells[i].style == *style_;
        if (same_style) {
            for (size_t i = first; i < last; ++i) put(picture.cells[i], out);
            return;
        }
    }
    out += controls_.move(row, column);
    row_ = row;
    column_ = column;
}

void Renderer::put(const TermCell& cell, std::string& out) {
    TermCell c = cell;
    // Never a control character on the wire, whatever the picture holds.
    if (c.glyph < 0x20 || (c.glyph >= 0x7F && c.glyph < 0xA0)) c.glyph = U'?';
    // A half block the terminal cannot show: the whole cell in the upper half's colour.
    if (c.glyph == kUpperHalfBlock && !glyphs_.shows(kUpperHalfBlock))
        c = {U' ', {cell.style.fg, cell.style.fg, false}};
    if (!style_ || !(*style_ == c.style)) {
        append_sgr(out, style_ ? &*style_ : nullptr, c.style, depth_);
        style_ = c.style;
    }
    glyphs_.append(c.glyph, line_drawing_, out);
    if (++column_ >= shown_.columns) row_ = column_ = -1;  // the terminal may wrap or not
}

}  // namespace pc::display
