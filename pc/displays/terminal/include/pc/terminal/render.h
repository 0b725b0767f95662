// The renderer of the terminal display: keeps what the terminal shows and sends only the cells
// that change. Pure: it appends bytes to a string, the caller writes them.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pc/terminal/colour.h"
#include "pc/terminal/glyphs.h"

namespace pc::display {

struct TermCell {
    char32_t glyph = U' ';
    Style style;
    bool operator==(const TermCell&) const = default;
};

enum class CursorShape : uint8_t { hidden, underline, block };

struct TermCursor {
    CursorShape shape = CursorShape::hidden;
    int column = 0, row = 0;  // 0-based terminal cell
    bool parked = false;      // hidden, but placed at the cell all the same (for screen readers)
    bool operator==(const TermCursor&) const = default;
};

// A terminal screen of `columns` x `rows`: the cells of the area the picture covers, `width` x
// `height` from cell (left, top), row by row; everything around it is margin, blank in the
// margin's style. Only the area is kept, whatever size the terminal claims.
struct TermPicture {
    int columns = 0, rows = 0;
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<TermCell> cells;
    TermCell margin;
    TermCursor cursor;

    bool same_place(const TermPicture& o) const {
        return columns == o.columns && rows == o.rows && left == o.left && top == o.top &&
               width == o.width && height == o.height && margin == o.margin;
    }
};

// The terminal's own control strings (from terminfo); an empty one is left out.
struct TermControls {
    std::function<std::string(int row, int column)> move;  // to a 0-based cell
    std::string clear;                                     // blank the screen
    std::string hide_cursor, show_cursor;
    std::string underline_cursor, block_cursor;  // the cursor's shape
};

class Renderer {
  public:
    Renderer(TermControls controls, ColourDepth depth, GlyphSpeller glyphs = GlyphSpeller());

    // Appends what turns the terminal's screen from the last picture drawn into `picture`: the
    // cells that differ, and the cursor. The first picture, one of another size or place and
    // the first after `forget` are sent whole, on a screen cleared in the margin's style.
    void draw(const TermPicture& picture, std::string& out);

    // The terminal's screen is unknown (it was given back for a while): the next draw sends all.
    void forget();

  private:
    void move_to(int row, int column, const TermPicture& picture, std::string& out);
    void put(const TermCell& cell, std::string& out);

    TermControls controls_;
    ColourDepth depth_;
    GlyphSpeller glyphs_;
    bool line_drawing_ = false;  // the terminal's alternate character set is on
    TermPicture shown_;
    bool known_ = false;
    std::optional<Style> style_;        // the terminal's current colours, when known
    int row_ = -1, column_ = -1;        // the terminal's cursor, -1 when unknown
    std::optional<TermCursor> cursor_;  // the cursor as last left, when known
};

}  // namespace pc::display
