// What the web page tells a screen reader of the machine's screen: the text screen as 25 lines
// of text, and a short line to say aloud when something the user must know changes (the
// selected item, the title of a window that opens, a switch to graphics). Read when the program
// waits for input, so that what is said is the screen the program finished drawing.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "pc/display/display.h"

namespace pc::display {

using ScreenLines = std::array<std::string, kScreenRows>;

// The 80x25 `cells` as lines of UTF-8: each cell's glyph, frames, rules, shades and blocks
// (the desktop's pattern, gauges) as spaces, trailing spaces cut.
ScreenLines screen_lines(const uint8_t* cells);

// The text of the item selected at `selection`: the cells from it rightwards in its attribute,
// up to a frame or shade, with runs of spaces as one and none at either end; empty when none is
// marked.
std::string selected_item(const uint8_t* cells, const Frame::Selection& selection);

class ScreenReader {
  public:
    struct Reading {
        bool lines_changed = false;
        ScreenLines lines;  // all empty in graphics modes
        std::string say;    // empty: nothing to say
    };
    // What `frame` gives to read against the frame read before. A window that opens (a double
    // frame's top left corner where there was none) says its title, then its text when the
    // selection did not move into it (an error box, a help screen); a selected item that
    // changed, or that a closed window gives back, says its text; a switch to graphics says
    // "graphics screen", once.
    Reading read(const Frame& frame);

  private:
    Snapshot last_;
    bool read_any_ = false;
    ScreenLines lines_;
    std::string selected_;
};

}  // namespace pc::display
