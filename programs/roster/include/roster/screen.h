// The text screen and window toolkit: cells written straight into the 80x25 video buffer,
// framed windows with shadows, the status line, whole-screen save and restore, the key poll,
// the three field editors, the dialog controls and the error box. All coordinates are 1-based
// (x is the column 1..80, y the row 1..25); a cell that falls outside the screen is not written.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/keyboard.h"

namespace roster {

// Key characters and BIOS scan codes the program reacts to.
inline constexpr uint8_t kKeyBackspace = 8;
inline constexpr uint8_t kKeyTab = 9;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyEscape = 27;
inline constexpr uint8_t kKeySpace = 32;
inline constexpr uint8_t kScanF1 = pc::scan_code(pc::Scan::f1);
inline constexpr uint8_t kScanHome = pc::scan_code(pc::Scan::home);
inline constexpr uint8_t kScanUp = pc::scan_code(pc::Scan::up);
inline constexpr uint8_t kScanPgUp = pc::scan_code(pc::Scan::pg_up);
inline constexpr uint8_t kScanLeft = pc::scan_code(pc::Scan::left);
inline constexpr uint8_t kScanRight = pc::scan_code(pc::Scan::right);
inline constexpr uint8_t kScanEnd = pc::scan_code(pc::Scan::end);
inline constexpr uint8_t kScanDown = pc::scan_code(pc::Scan::down);
inline constexpr uint8_t kScanPgDn = pc::scan_code(pc::Scan::pg_dn);
inline constexpr uint8_t kScanDel = pc::scan_code(pc::Scan::del);

// The 16 text colours, for the fg and bg of the calls below (the attribute is bg * 16 + fg).
enum Colour : uint8_t {
    kBlack,
    kBlue,
    kGreen,
    kCyan,
    kRed,
    kMagenta,
    kBrown,
    kLightGrey,
    kDarkGrey,
    kLightBlue,
    kLightGreen,
    kLightCyan,
    kLightRed,
    kLightMagenta,
    kYellow,
    kWhite,
};

// How `edit_text_nav` and `edit_digits` ended.
inline constexpr uint8_t kEditEnter = 0;
inline constexpr uint8_t kEditEscape = 1;
inline constexpr uint8_t kEditUp = 2;
inline constexpr uint8_t kEditDown = 3;

// A copy of the first 4002 bytes of the video buffer, in a heap block of exactly that size.
using ScreenBuffer = uint8_t*;
inline constexpr uint32_t kScreenBufferBytes = 4002;

// The segment of the video buffer: B000h in BIOS mode 7, B800h otherwise.
uint16_t find_screen_segment();

// Clears the screen through the console library, then finds the video buffer's segment.
void init_screen();

// Shows the hardware cursor (scan lines 6-7 in mode 7, 12-13 otherwise) or hides it.
void set_cursor(bool visible);

// Places the hardware cursor at (x, y).
void place_cursor(uint8_t x, uint8_t y);

// One cell: `ch` in attribute bg * 16 + fg.
void put_cell(uint8_t ch, uint8_t x, uint8_t y, uint8_t fg, uint8_t bg);

// The text's characters into cells x .. x + length - 1 of row y.
void write_at(std::string_view text, uint8_t x, uint8_t y, uint8_t fg, uint8_t bg);

// lead - 1 spaces, the text, then spaces, cut to `width` cells, all in the attribute byte `attr`.
void write_padded(std::string_view text, uint8_t x, uint8_t y, uint8_t width, uint8_t lead,
                  uint8_t attr);

// Every cell of the rectangle becomes a space in bright white on `bg`.
void fill_box(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t bg);

// Every cell of the screen becomes `ch` in (fg, bg).
void fill_screen(uint8_t ch, uint8_t fg, uint8_t bg);

// Rows y1..y2, columns x1 - 1 .. x2 - 1 (one column left of the numbers given) get the
// attribute (fg, bg); their characters stay.
void paint_attr(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg);

// The frame of `kind` 1..5 on the rectangle's edge (1 single, 2 double, 3 solid blocks,
// 4 double sides, 5 double top and bottom); any other kind draws nothing.
void draw_frame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg,
                uint8_t kind);

// A double frame, cleared interior, the title and close box "[■]" when `title` is not empty,
// and the drop shadow to the right and below.
void draw_window(std::string_view title, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg,
                 uint8_t bg);

// Row 25: one space, the text, spaces to column 80, black on light grey.
void status_line(std::string_view text);

// Takes a 4002-byte heap block into `out` and copies the video buffer into it.
void save_screen(ScreenBuffer& out);

// Copies the saved 4002 bytes back into the video buffer.
void restore_screen(ScreenBuffer buffer);

// Gives the block of `save_screen` back to the heap and empties `buffer`.
void release_screen(ScreenBuffer& buffer);

// The screen saved for the life of the object: `save_screen` when it is made, `restore_screen`
// and `release_screen` when it goes, so the heap holds the copy exactly that long.
class SavedScreen {
  public:
    SavedScreen() { save_screen(buffer_); }
    ~SavedScreen() {
        restore();
        release_screen(buffer_);
    }
    SavedScreen(const SavedScreen&) = delete;
    SavedScreen& operator=(const SavedScreen&) = delete;
    // Puts the saved screen back now, keeping the copy.
    void restore() const { restore_screen(buffer_); }

  private:
    ScreenBuffer buffer_ = nullptr;
};

// A focus moved one step past either end of 1..count, brought round to the other end.
constexpr uint8_t wrap_focus(int focus, int count) {
    return static_cast<uint8_t>(focus < 1 ? count : focus > count ? 1 : focus);
}

// One key event without waiting: (ch, 0) for an ordinary key, (0, scan) for an extended key,
// (0, 0) when no key is waiting.
void poll_key(uint8_t& ch, uint8_t& scan);

// Waits until a key is waiting, without reading it.
void wait_for_key();

// Waits for one key and reads it, then reads every key still waiting.
void drain_keys();

// Edits `text` in the field of `width` cells at (x, y), at most width - 1 characters, until
// Enter or Escape; `cancelled` is true after Escape (the edits stay either way).
void edit_text(std::string& text, uint8_t x, uint8_t y, uint8_t width, bool& cancelled);

// As `edit_text`, also ending on Up and Down; `result` is kEditEnter, kEditEscape, kEditUp or
// kEditDown.
void edit_text_nav(std::string& text, uint8_t x, uint8_t y, uint8_t width, uint8_t& result);

// As `edit_text_nav`, inserting only the digits "0".."9".
void edit_digits(std::string& text, uint8_t x, uint8_t y, uint8_t width, uint8_t& result);

// A check box over cells x - 1 .. x + width - 2 of row y, highlighted when focused, with "X" or a
// space in its mark cell x + mark_offset - 1.
void check_box(bool focused, bool ticked, uint8_t x, uint8_t y, uint8_t width, uint8_t mark_offset);

// `count` radio items on rows y .. y + count - 1; row `focus_index` highlighted (none when it is
// outside 1..count), a bullet in the mark cell of row `selected`.
void radio_group(uint8_t focus_index, uint8_t selected, uint8_t x, uint8_t y, uint8_t count,
                 uint8_t width, uint8_t mark_offset);

// Highlights (black on grey) or un-highlights (grey on black) cells x - 1 .. x + width - 2 of
// row y.
void button(bool focused, uint8_t x, uint8_t y, uint8_t width);

// The modal error box with `message`; returns after one key, the screen as it was.
void show_error(std::string_view message);

}  // namespace roster
