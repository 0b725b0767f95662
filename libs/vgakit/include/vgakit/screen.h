// The kit's VGA mode-13h screen: up to eight 320x200 pages (page 1 the video memory, the others
// heap blocks), clipped lines, filled polygons, page clears and copies, and the palette.
#pragma once
#include <cstdint>

#include "vgakit/objects.h"

namespace vgakit {

inline constexpr uint8_t kMaxPages = 8;
inline constexpr uint16_t kPageBytes = 64000;

// One corner of a `Polygon`.
class PolyVertex : public ListItem {
  public:
    int16_t X;
    int16_t Y;

    PolyVertex(int16_t x, int16_t y) : X(x), Y(y) {}  // Init
};

// An ordered list of corners. It may live in static storage; `Done(false)` empties it.
class Polygon {
  public:
    ListNode* Head = nullptr;
    ListNode* Tail = nullptr;
    int16_t Count = 0;

    Polygon() = default;
    Polygon(const Polygon&) = delete;
    Polygon& operator=(const Polygon&) = delete;
    virtual ~Polygon() = default;

    // Makes the polygon empty without freeing anything (end each use with `Done`).
    void Init();
    // Appends the corner (x, y) at the tail. An exhausted heap ends the program (error 203).
    virtual void AddVertex(int16_t x, int16_t y);
    // The number of corners.
    virtual int16_t VertexCount() const;
    // Destroys every corner; frees the polygon itself too when `dispose` is set (only for one
    // made with `new`).
    virtual void Done(bool dispose);

    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);
};

// Start-up of the module: tests the processor once and builds the row table.
void StartScreen();

// The processor code of the machine: 0 8086, 1 80186, 2 80286, 4 80386, 6 80486 or later, plus
// 1 in protected or virtual-8086 mode.
uint8_t DetectProcessor();

// The class of a processor code (0..8); clears and copies take 32-bit stores from class 4 on.
uint8_t ProcessorClassOf(uint8_t code);

// Enters mode 13h with `pages` pages (1..8; other counts are refused), page 1 active and the
// default palette loaded. When the heap cannot hold an off-screen page the program ends with the
// run-time error 203 before the mode changes.
void OpenGraphics(uint8_t pages);

// Frees the off-screen pages and puts back the video mode found by `OpenGraphics`.
void CloseGraphics();

// Sends drawing to page `page` (1..PageCount; other numbers are refused).
void SetActivePage(uint8_t page);

// Copies page `source` onto page `dest`; a page number that is not open is refused.
void CopyPage(uint8_t source, uint8_t dest);

// Sets every byte of the active page to `colour`.
void ClearPage(uint8_t colour);

// As `ClearPage`, always with 32-bit stores.
void FastClearPage(uint8_t colour);

// Sets DAC entry `index` to (`red`, `green`, `blue`); only the low 6 bits of each count.
void SetColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

// Sets all 256 DAC entries from the kit's default palette.
void LoadDefaultPalette();

// The line from (x1, y1) to (x2, y2), both ends included, clipped to the clip window.
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);

// Fills `poly` moved by (dx, dy), row by row between the outermost crossings of its edges.
void FillPolygon(int16_t dx, int16_t dy, const Polygon& poly, uint8_t colour);

// The run from xa to xb (either order) on row y, both kept within the clip window.
void DrawSpan(int16_t xa, int16_t xb, int16_t y, uint8_t colour);

}  // namespace vgakit
