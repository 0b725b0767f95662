// The mode-13h graphics unit: pages of 320x200 palette indexes named by page handles, pixels,
// lines, a circle, a quadrilateral fill, 8x8 text, the DAC palette with fades and cycling, and
// the picture file.
//
// Every drawing operation takes a page handle as its last argument: kScreen (40960) is the
// visible screen, `back_page` the off-screen page of `alloc_page`. A handle that names no page
// draws nothing. No write ever reaches memory outside its page's 64000 bytes.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gfx13 {

inline constexpr uint16_t kScreen = 40960;  // segment A000h, the VGA display memory
inline constexpr int kPageWidth = 320;
inline constexpr int kPageHeight = 200;
inline constexpr uint32_t kPageBytes = 64000;

// 256 DAC entries in index order, three bytes red, green, blue (0..63) each: entry i occupies
// bytes 3i, 3i+1, 3i+2.
using Palette = std::array<uint8_t, 768>;

// One 8x8 glyph: byte r is pixel row r from the top; bit b is column b from the left.
using Glyph = std::array<uint8_t, 8>;

// The unit's font: glyph code c (1..41) at index c - 1.
extern const std::array<Glyph, 41> font_glyphs;

// The page handle of the off-screen page, set by `alloc_page` (0 while there is none).
extern uint16_t back_page;

// --- Modes ---

// BIOS mode 13h: 320x200 with 256 colours; the screen is cleared and the default palette loaded.
void set_graphics_mode();
// BIOS mode 03h: 80x25 colour text.
void set_text_mode();

// --- Pages and pixels ---

// Takes a 64000-byte block from the heap as the off-screen page and stores its handle in
// `back_page` (run-time error 203 when the heap cannot supply it). Its contents are undefined
// until cleared. A page already allocated is given back first.
void alloc_page();
// Gives the block of `back_page` back to the heap; `back_page` then names no page.
void free_page();

// Sets all 64000 bytes of `page` to `colour`.
void clear_page(uint8_t colour, uint16_t page);
// Copies all 64000 bytes of page `source` to page `destination`.
void copy_page(uint16_t source, uint16_t destination);

// Writes byte y * 320 + x of `page`, with no test of x and y; a byte outside the page is not
// written.
void put_pixel(int16_t x, int16_t y, uint8_t colour, uint16_t page);
// Writes the pixel only when 1 <= x <= 319 and 1 <= y <= 199 (column 0 and row 0 never).
void put_pixel_clipped(int16_t x, int16_t y, uint8_t colour, uint16_t page);

// --- Palette ---

// Sets DAC entry `index` through ports 3C8h and 3C9h.
void set_dac_entry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// Reads DAC entry `index` through ports 3C7h and 3C9h.
void get_dac_entry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
// Returns at the start of the next vertical retrace (port 3DAh bit 3).
void wait_retrace();
// Reads the whole DAC into `pal`.
void read_palette(Palette& pal);
// Writes `pal` to the DAC in three parts of at most 86 entries, each after a retrace wait.
void write_palette(const Palette& pal);
// Sets all 768 bytes of `pal` to `value`.
void fill_palette(Palette& pal, uint8_t value);
// Sets every DAC entry to (value, value, value), with no retrace wait.
void set_all_dac(uint8_t value);
// Fades the DAC to black in 64 steps of one unit, waiting `delay_ms` before each write.
void fade_out(uint8_t delay_ms);
// Fades the DAC from black up to `target` in 64 steps of two units, waiting `delay_ms` before
// each write; the DAC ends exactly at `target`.
void fade_in(const Palette& target, uint8_t delay_ms);
// Turns entries first..last of `pal` by one place: with `towards_lower` nonzero entry k takes
// entry k + 1 and `last` takes `first`; otherwise entry k takes entry k - 1 and `first` takes
// `last`. Nothing changes unless first < last. The DAC is not touched.
void rotate_palette(Palette& pal, uint8_t first, uint8_t last, uint8_t towards_lower);

// --- Text ---

// Draws the set bits of `glyph` in `colour` with its top-left corner at (x, y), clipped as
// `put_pixel_clipped`; clear bits leave the page as it was.
void draw_glyph(const Glyph& glyph, uint8_t colour, int16_t x, int16_t y, uint16_t page);
// Replaces each character of `text` by its glyph code (1..41); unknown characters by 27, blank.
void map_text(std::string& text);
// Draws the first 255 characters of `text` in the unit's font, character i (from 1) with its
// left column at x + 8i - 1, covering rows y..y + 7.
void draw_text(std::string_view text, int16_t x, int16_t y, uint8_t colour, uint16_t page);

// --- Lines and shapes ---

// The line from (x1, y1) to (x2, y2), both ends included; only pixels within 1..319 x 1..199
// are written, but the walk always runs to the end.
void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint16_t page);
// The same walk writing every pixel with `put_pixel`; callers keep both ends on the page.
void draw_line_unclipped(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour,
                         uint16_t page);
// A 30-sided polygon of radius `radius` around (cx, cy), drawn with `draw_line`; one vertex lies
// straight below the centre.
void draw_circle(int16_t cx, int16_t cy, uint16_t radius, uint8_t colour, uint16_t page);
// Fills pixels x1..x2 - 1 of row y (nothing when x2 <= x1); callers keep 0 <= x1 <= x2 <= 320
// and 0 <= y <= 199, and a byte outside the page is not written.
void fill_span(int16_t x1, int16_t x2, int16_t y, uint8_t colour, uint16_t page);
// Fills the quadrilateral with edges 1-2, 2-3, 3-4, 4-1 row by row, clamped to the screen; the
// right end of each row's span is not filled.
void fill_quad(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, int16_t x4,
               int16_t y4, uint8_t colour, uint16_t page);

// --- Pictures ---

// Reads the picture file `name` (records of 320 bytes: red, green, blue, 200 pixel rows and one
// more row) into `page` and entries 1..255 of `pal`; the DAC is not touched. A file that cannot
// be opened ends the program with its DOS error (2 when it does not exist), one with fewer than
// 204 records with run-time error 100, the rows read so far left drawn.
void load_picture(std::string_view name, uint16_t page, Palette& pal);

}  // namespace gfx13
