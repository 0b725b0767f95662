/*
 * Draws into 320x200 pages of one byte per pixel through `ActivePage`, which points at the video
 * memory or at a heap page. `StartScreen` must run first, since runs take their row starts from
 * `RowOffset` and clears and copies choose their store width from `ProcessorClass`; `OpenGraphics`
 * then fills `PageTable` and sets the active page. `DrawLine` clips to `ClipWindow` and hands the
 * rest to `RawLine`, while `FillPolygon` reduces its shape to one run per row. Drawing does
 * nothing while `ActivePage` is null.
 */
#include "vgakit/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "pc/cpu.h"
#include "pc/heap.h"
#include "pc/memory.h"
#include "pc/runtime.h"
#include "pc/video.h"
#include "vgakit/screen_state.h"

namespace vgakit {

uint8_t SavedVideoMode = 0;
uint16_t PageCount = 1;
uint8_t ActivePageNo = 1;
uint8_t* ActivePage = nullptr;
std::array<uint8_t*, kMaxPages + 1> PageTable{};
uint8_t ProcessorClass = 4;
// The bounds are inclusive. Spans and polygons are checked against nothing else before they write,
// so the window must stay within 0..319 by 0..199.
ClipRect ClipWindow = {0, 0, 319, 199};
std::array<uint16_t, 200> RowOffset{};

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr uint16_t kHeapErrorNumber = 203;

// Of the codes from `DetectProcessor`, those from 5 on pass this test: code 4 has class 3 and
// takes the 16-bit path.
bool Uses32BitPath() {
    return ProcessorClass >= 4;
}

// The start of page `page` when it is open, else nullptr.
uint8_t* OpenPage(uint8_t page) {
    // `PageCount` is a global that other modules can reach, so the test against `kMaxPages` keeps
    // the index inside the table on its own.
    if (page < 1 || page > PageCount || page > kMaxPages) return nullptr;
    return PageTable[page];
}

template <typename Word>
void StoreWords(uint8_t* page, Word pattern) {
    // 64000 divides by both 2 and 4, so the last word ends exactly at the page end. `memcpy` makes
    // no demand on the alignment of the page.
    for (uint32_t at = 0; at < kPageBytes; at += sizeof(Word)) {
        std::memcpy(page + at, &pattern, sizeof(Word));
    }
}

template <typename Word>
void MoveWords(const uint8_t* source, uint8_t* dest) {
    for (uint32_t at = 0; at < kPageBytes; at += sizeof(Word)) {
        Word w;
        std::memcpy(&w, source + at, sizeof(Word));
        std::memcpy(dest + at, &w, sizeof(Word));
    }
}

void ClearWith16(uint8_t colour) {
    // The multiplication repeats the colour in each byte: 0x2A becomes 0x2A2A here and 0x2A2A2A2A
    // in the 32-bit version.
    StoreWords<uint16_t>(ActivePage, uint16_t(colour * 0x0101u));
}
void ClearWith32(uint8_t colour) {
    StoreWords<uint32_t>(ActivePage, uint32_t(colour) * 0x01010101u);
}

// Region code of a point against the clip window.
uint8_t RegionCode(int16_t x, int16_t y) {
    // Bits 1 and 2 mean below and above the window, 4 and 8 right and left of it. With the default
    // window, (-5, 250) gives 1 + 8 = 9, and 0 means inside.
    uint8_t code = 0;
    if (y > ClipWindow.YMax) {
        code = 1;
    } else if (y < ClipWindow.YMin) {
        code = 2;
    }
    if (x > ClipWindow.XMax) {
        code |= 4;
    } else if (x < ClipWindow.XMin) {
        code |= 8;
    }
    return code;
}

// a + (edge - b) * (c - a) div (d - b), exact in 64 bits; the result lies between a and c.
int16_t Intercept(int16_t a, int16_t b, int16_t c, int16_t d, int16_t edge) {
    // `d` must differ from `b`. For the line from (100, 400) to (0, 0) cut at row 199, the product
    // is -201 * -100 = 20100, divided by -400 it truncates to -50, and the new x is 50.
    const int64_t num = int64_t(edge - b) * int64_t(c - a);
    return int16_t(a + num / int64_t(d - b));
}

// The unclipped Bresenham line on the active page; both ends lie on the page.
void RawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    uint8_t* page = ActivePage;
    if (x1 == x2) {
        const int top = y1 < y2 ? y1 : y2;
        const int count = std::abs(y2 - y1) + 1;
        // The two shifts add up to 320 * top: row 10 gives 2560 + 640 = 3200.
        int32_t at = (top << 8) + (top << 6) + x1;
        for (int i = 0; i < count; ++i, at += kWidth) page[at] = colour;
        return;
    }
    // Ordering the ends by x means x only ever grows, and the row step alone carries the direction
    // of y.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int32_t at = (int32_t(y1) << 8) + (int32_t(y1) << 6) + x1;
    if (y1 == y2) {
        std::memset(page + at, colour, size_t(x2 - x1 + 1));
        return;
    }
    const int32_t rowStep = y2 > y1 ? kWidth : -kWidth;
    const int dx = x2 - x1;
    const int dy = std::abs(y2 - y1);
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy;
    const int minor = xMajor ? dy : dx;
    const int32_t majorStep = xMajor ? 1 : rowStep;
    const int32_t minorStep = xMajor ? rowStep : 1;
    // `d` decides when the minor axis moves along; a tie moves it. From (0, 0) to (4, 2), `d`
    // starts at 0 and alternates between -4 and 0, giving (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
    // The offset is advanced once more after the last pixel but not written through.
    int d = 2 * minor - major;
    for (int i = 0; i <= major; ++i) {
        page[at] = colour;
        at += majorStep;
        if (d >= 0) {
            at += minorStep;
            d += 2 * (minor - major);
        } else {
            d += 2 * minor;
        }
    }
}

// The outermost crossings found so far on one row of a polygon being filled.
struct RowBounds {
    int64_t Left, Right;
};

// v rounded to the nearest integer, halves away from zero; |v| stays far below 2^62 here. The
// remainder v - trunc(v) is exact, and the two tests are folded in without branches because
// they go either way at random.
int64_t RoundAwayFromZero(double v) {
    const int64_t t = int64_t(v);  // toward zero, exact
    const double rest = v - double(t);
    return t + int64_t(rest >= 0.5) - int64_t(rest <= -0.5);
}

// The bytes xa..xb of row y of the active page; xa <= xb, both within the clip window.
void FillRun(int16_t xa, int16_t xb, int16_t y, uint8_t colour) {
    std::memset(ActivePage + RowOffset[y] + xa, colour, size_t(xb - xa + 1));
}

int16_t ClampToScreen(int16_t v, int16_t hi) {
    return v < 0 ? 0 : (v > hi ? hi : v);
}

}  // namespace

void Polygon::Init() {
    Head = nullptr;
    Tail = nullptr;
    Count = 0;
}

void Polygon::AddVertex(int16_t x, int16_t y) {
    ListNode* node = NewNode(new PolyVertex(x, y));
    ++Count;
    Append(Head, Tail, node);
}

int16_t Polygon::VertexCount() const {
    return Count;
}

void Polygon::Done(bool dispose) {
    DisposeAll(Head, Tail);
    Count = 0;
    if (dispose) delete this;
}

void* Polygon::operator new(std::size_t size) {
    return pc::heap::alloc(uint32_t(size));
}

void Polygon::operator delete(void* block, std::size_t size) {
    pc::heap::release(block, uint32_t(size));
}

uint8_t DetectProcessor() {
    namespace cpu = pc::cpu;
    // The 8086 and 80186 store the already decremented SP on PUSH SP. The 80186 masks shift counts
    // to 5 bits, so a shift by 32 leaves the 1 in place, while the 8086 shifts it out.
    if (cpu::push_sp_stores_decremented()) return cpu::shift_left_by_32(1) == 0 ? 0 : 1;
    uint8_t code;
    // The 80286 fills the top byte stored by SGDT with FFh. Of the later processors, only those
    // from the 80486 on let the alignment-check flag change.
    if (cpu::sgdt_top_byte() == 0xFF) {
        code = 2;
    } else if (!cpu::can_toggle_alignment_check()) {
        code = 4;
    } else {
        code = 6;
    }
    // Bit 0 of the machine status word is the protection-enable bit. The early return above keeps
    // this away from processors without that word.
    if (cpu::machine_status_word() & 1) ++code;
    return code;
}

uint8_t ProcessorClassOf(uint8_t code) {
    // Codes 0 and 1 share class 0, and after that the class is the code less one; code 9 and above
    // give 8.
    static constexpr uint8_t kClasses[] = {0, 0, 1, 2, 3, 4, 5, 6, 7};
    return code < sizeof kClasses ? kClasses[code] : 8;
}

void StartScreen() {
    ProcessorClass = 4;
    ProcessorClass = ProcessorClassOf(DetectProcessor());
    // The largest entry, 199 * 320 = 63680, still fits in 16 bits.
    for (int y = 0; y < kHeight; ++y) RowOffset[y] = uint16_t(y * kWidth);
    PageTable.fill(nullptr);
}

void OpenGraphics(uint8_t pages) {
    if (pages < 1 || pages > kMaxPages) return;
    // Old entries are dropped without being freed, so an earlier `OpenGraphics` must have been
    // ended by `CloseGraphics`.
    PageTable.fill(nullptr);
    PageTable[1] = pc::segment(pc::kGraphicsSegment);
    ActivePage = PageTable[1];
    for (uint8_t k = 2; k <= pages; ++k) {
        void* block = AllocBlock(kPageBytes);
        if (block == nullptr) pc::run_error(kHeapErrorNumber);
        PageTable[k] = static_cast<uint8_t*>(block);
    }
    PageCount = pages;
    // The mode has to be read before the switch, or `CloseGraphics` would put back mode 13h.
    SavedVideoMode = pc::bios_video_mode();
    pc::set_video_mode(pc::kModeGraphics);
    LoadDefaultPalette();
    ActivePageNo = 1;
    // New heap pages hold leftovers, so each starts as a copy of the screen. `CopyPage` refuses
    // pages above `PageCount`, which is why the count is set before this.
    for (uint8_t k = 2; k <= pages; ++k) CopyPage(1, k);
}

void CloseGraphics() {
    // Starts at 2 because page 1 is video memory, not a block from `AllocBlock`.
    for (uint8_t k = 2; k <= PageCount && k <= kMaxPages; ++k) {
        if (PageTable[k] == nullptr) continue;
        if (ActivePage == PageTable[k]) ActivePage = nullptr;  // never drawn through once freed
        void* block = PageTable[k];
        FreeBlock(block);
        PageTable[k] = nullptr;
    }
    PageCount = 1;
    pc::set_video_mode(SavedVideoMode);
}

void SetActivePage(uint8_t page) {
    uint8_t* start = OpenPage(page);
    // A refused number leaves the former page active.
    if (start == nullptr) return;
    ActivePageNo = page;
    ActivePage = start;
}

void CopyPage(uint8_t source, uint8_t dest) {
    const uint8_t* from = OpenPage(source);
    uint8_t* to = OpenPage(dest);
    if (from == nullptr || to == nullptr || from == to) return;
    if (Uses32BitPath()) {
        MoveWords<uint32_t>(from, to);
    } else {
        MoveWords<uint16_t>(from, to);
    }
}

void ClearPage(uint8_t colour) {
    if (ActivePage == nullptr) return;
    if (Uses32BitPath()) {
        ClearWith32(colour);
    } else {
        ClearWith16(colour);
    }
}

void FastClearPage(uint8_t colour) {
    if (ActivePage != nullptr) ClearWith32(colour);
}

void SetColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    pc::set_dac_register(index, red, green, blue);
}

void LoadDefaultPalette() {
    pc::set_dac_block(0, 256, DefaultPalette.data());
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    if (ActivePage == nullptr) return;
    for (;;) {
        uint8_t c1 = RegionCode(x1, y1);
        uint8_t c2 = RegionCode(x2, y2);
        // A shared bit means both ends lie beyond the same edge, so the line is invisible; no bits
        // at all means both are inside. Otherwise each pass moves one outer end onto an edge and
        // tests again.
        if ((c1 & c2) != 0 || (c1 | c2) == 0) break;
        // Makes point 1 the outer end, so only one end needs clipping code. `RawLine` orders the
        // ends itself.
        if (c1 == 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(c1, c2);
        }
        // Point 2 does not share the bit tested here, so the two points differ in that coordinate
        // and `Intercept` does not divide by zero.
        if (c1 & 1) {
            x1 = Intercept(x1, y1, x2, y2, ClipWindow.YMax);
            y1 = ClipWindow.YMax;
        } else if (c1 & 2) {
            x1 = Intercept(x1, y1, x2, y2, ClipWindow.YMin);
            y1 = ClipWindow.YMin;
        } else if (c1 & 4) {
            y1 = Intercept(y1, x1, y2, x2, ClipWindow.XMax);
            x1 = ClipWindow.XMax;
        } else {
            y1 = Intercept(y1, x1, y2, x2, ClipWindow.XMin);
            x1 = ClipWindow.XMin;
        }
    }
    const ClipRect& w = ClipWindow;
    // The loop also stops for lines that miss the window, and this test sorts them out.
    if (!PointInRect(x1, y1, w.XMin, w.YMin, w.XMax, w.YMax) ||
        !PointInRect(x2, y2, w.XMin, w.YMin, w.XMax, w.YMax)) {
        return;
    }
    RawLine(ClampToScreen(x1, kWidth - 1), ClampToScreen(y1, kHeight - 1),
            ClampToScreen(x2, kWidth - 1), ClampToScreen(y2, kHeight - 1), colour);
}

void DrawSpan(int16_t xa, int16_t xb, int16_t y, uint8_t colour) {
    if (ActivePage == nullptr) return;
    if (xb < xa) std::swap(xa, xb);
    // Clamping moves a run instead of dropping it: with the default window, 330..400 on row 250
    // becomes the single pixel (319, 199).
    ClampInt(xa, ClipWindow.XMin, ClipWindow.XMax);
    ClampInt(xb, ClipWindow.XMin, ClipWindow.XMax);
    ClampInt(y, ClipWindow.YMin, ClipWindow.YMax);
    FillRun(xa, xb, y, colour);
}

void FillPolygon(int16_t dx, int16_t dy, const Polygon& poly, uint8_t colour) {
    if (poly.Head == nullptr || ActivePage == nullptr) return;
    auto corner = [](const ListNode* node) { return static_cast<const PolyVertex*>(node->Item); };
    // Moved coordinates are kept in 32 bits, so no corner near the 16-bit limits wraps.
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (const ListNode* n = poly.Head; n != nullptr; n = n->Next) {
        const int32_t cy = int32_t(corner(n)->Y) + dy;
        if (cy < top) top = cy;
        if (cy > bottom) bottom = cy;
    }
    if (top < ClipWindow.YMin) top = ClipWindow.YMin;
    if (bottom > ClipWindow.YMax) bottom = ClipWindow.YMax;
    if (top > bottom) return;
    // Each edge is walked over its own rows, in list order from the closing one, and leaves its
    // crossings in the rows' bounds; the outermost crossings do not depend on the order in which
    // the edges are met, so the rows come out as a row-by-row walk over every edge makes them.
    static std::vector<RowBounds> rows;
    const size_t rowCount = size_t(bottom - top + 1);
    // The storage is kept between calls and only grows, so two fills must not run at once. It can
    // be longer than this fill needs; just the first `rowCount` entries are reset and read.
    if (rows.size() < rowCount) rows.resize(rowCount);
    RowBounds* row = rows.data();  // row[y - top] for y in top..bottom
    // Left starts beyond Right, 320 and -1 with the default window, so a row that no edge crosses
    // stays empty.
    for (size_t k = 0; k < rowCount; ++k) row[k] = {ClipWindow.XMax + 1, ClipWindow.XMin - 1};
    const PolyVertex* p = corner(poly.Tail);
    for (const ListNode* n = poly.Head; n != nullptr; n = n->Next) {
        const PolyVertex* c = corner(n);
        // Level edges would divide by zero. Their ends are covered by the sloping neighbours,
        // whose end rows are both included, but a polygon lying wholly on one row, or with one
        // corner, draws nothing.
        if (p->Y != c->Y) {
            const int32_t startY = int32_t(p->Y) + dy;
            const int32_t endY = int32_t(c->Y) + dy;
            const int64_t startX = int32_t(p->X) + dx;
            const double slope = double(c->X - p->X) / double(c->Y - p->Y);
            const int32_t from = std::max(std::min(startY, endY), top);
            const int32_t to = std::min(std::max(startY, endY), bottom);
            for (int32_t y = from; y <= to; ++y) {
                // Each x is computed from the edge's start, so skipping clipped rows does not
                // shift it and errors do not add up. From (0, 0) to (10, 4) the slope is 2.5, and
                // rows 1 to 3 give 3, 5 and 8.
                const int64_t x = startX + RoundAwayFromZero(double(y - startY) * slope);
                RowBounds& r = row[y - top];
                r.Left = std::min(r.Left, x);
                r.Right = std::max(r.Right, x);
            }
        }
        p = c;
    }
    for (int32_t y = top; y <= bottom; ++y) {
        // Clamping comes before the narrowing to 16 bits, which a moved x might not fit. A row
        // wholly beside the window ends with left above right and is skipped.
        const int64_t left = std::max<int64_t>(row[y - top].Left, ClipWindow.XMin);
        const int64_t right = std::min<int64_t>(row[y - top].Right, ClipWindow.XMax);
        if (left <= right) FillRun(int16_t(left), int16_t(right), int16_t(y), colour);
    }
}

}  // namespace vgakit
