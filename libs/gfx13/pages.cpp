// Modes, the off-screen page and pixel writes.
#include <algorithm>
#include <cstring>

#include "gfx13/graph.h"
#include "gfx13/page_memory.h"
#include "pc/heap.h"
#include "pc/memory.h"
#include "pc/video.h"

namespace gfx13 {

// 0 means that no off-screen page exists; alloc_page and free_page change it together with
// offscreen_block.
uint16_t back_page = 0;

namespace {

// The handle `alloc_page` hands out; any value but 0 and the screen's would do, as there is only
// ever one off-screen page.
constexpr uint16_t kOffscreenHandle = 0x1000;

uint8_t* offscreen_block = nullptr;

}  // namespace

// While nothing is allocated, back_page is 0, so handle 0 would match it; the block test turns
// that into a plain nullptr.
uint8_t* page_memory(uint16_t page) {
    if (page == kScreen) return pc::segment(pc::kGraphicsSegment);
    if (page == back_page && offscreen_block != nullptr) return offscreen_block;
    return nullptr;
}

void set_graphics_mode() {
    pc::set_video_mode(pc::kModeGraphics);
}

void set_text_mode() {
    pc::set_video_mode(pc::kModeColourText);
}

// Gives back any earlier page first, so repeated calls hold one block. The new block is not
// cleared here.
void alloc_page() {
    free_page();
    offscreen_block = static_cast<uint8_t*>(pc::heap::alloc(kPageBytes));
    back_page = kOffscreenHandle;
}

void free_page() {
    pc::heap::release(offscreen_block, kPageBytes);
    offscreen_block = nullptr;
    back_page = 0;
}

void clear_page(uint8_t colour, uint16_t page) {
    if (uint8_t* p = page_memory(page)) std::memset(p, colour, kPageBytes);
}

// memmove allows source and destination to be the same page.
void copy_page(uint16_t source, uint16_t destination) {
    const uint8_t* from = page_memory(source);
    uint8_t* to = page_memory(destination);
    if (from != nullptr && to != nullptr) std::memmove(to, from, kPageBytes);
}

// Only the byte offset is checked, not the column: x = 320 on row 0 lands at the start of row 1.
void put_pixel(int16_t x, int16_t y, uint8_t colour, uint16_t page) {
    if (uint8_t* p = page_memory(page)) poke(p, x, y, colour);
}

void put_pixel_clipped(int16_t x, int16_t y, uint8_t colour, uint16_t page) {
    if (inside_clip(x, y)) put_pixel(x, y, colour, page);
}

// The clip is to the page, not to the row. On row 200 both start and end become 64000 and nothing
// is written; without that test a negative length would turn into a huge size.
void fill_span(int16_t x1, int16_t x2, int16_t y, uint8_t colour, uint16_t page) {
    if (x2 <= x1) return;
    const int32_t row = int32_t{y} * kPageWidth;
    const int32_t start = std::max<int32_t>(row + x1, 0);
    const int32_t end = std::min<int32_t>(row + x2, kPageBytes);
    if (start >= end) return;
    if (uint8_t* p = page_memory(page)) std::memset(p + start, colour, end - start);
}

}  // namespace gfx13
