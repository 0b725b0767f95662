// The kit's object layer: doubly linked lists of heap nodes carrying polymorphic items, the
// exit-procedure registry, sized heap blocks and a few small helpers.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vgakit {

class ListItem;

// One node of a list, on the machine heap. The node owns its item.
struct ListNode {
    ListItem* Item = nullptr;
    ListNode* Prev = nullptr;
    ListNode* Next = nullptr;
};

// The base of every item that lives in a list. Items are created with `new` (on the machine
// heap) and destroyed only through `Done`.
class ListItem {
  public:
    ListNode* Node = nullptr;  // set by whoever puts the item into a node

    ListItem() = default;  // Init
    ListItem(const ListItem&) = delete;
    ListItem& operator=(const ListItem&) = delete;

    // The destructor: frees the item itself when `dispose` is set.
    virtual void Done(bool dispose);

    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

  protected:
    virtual ~ListItem() = default;
};

// A procedure without arguments.
using ExitProcedure = void (*)();

// An entry of the exit registry: its `Done` runs `Proc`, then does what `ListItem::Done` does.
class ExitItem : public ListItem {
  public:
    ExitProcedure Proc;

    explicit ExitItem(ExitProcedure proc) : Proc(proc) {}
    void Done(bool dispose) override;
};

// A new heap node carrying `item`; the item's `Node` points back to it. An exhausted heap ends
// the program with the run-time error 203.
ListNode* NewNode(ListItem* item);

// Inserts `node` before the first node of the list (`head`, `tail`).
void PushFront(ListNode*& head, ListNode*& tail, ListNode* node);

// Inserts `node` after the last node of the list (`head`, `tail`).
void Append(ListNode*& head, ListNode*& tail, ListNode* node);

// Destroys every item through its `Done` (disposing it) and frees every node; the list becomes
// empty.
void DisposeAll(ListNode*& head, ListNode*& tail);

// Start-up of the module: puts the registry at the head of the program's exit chain. Runs once;
// later calls do nothing.
void StartObjects();

// Registers `proc` to run once at program end (also after an error stop), the last registered
// first, before the exit procedures installed before the kit started.
void AddExitProc(ExitProcedure proc);

// A heap block of `size` bytes that remembers its size (bytes 0-1 before the address hold
// `size` + 4), or nullptr when the heap's free total is short or `size` exceeds 65531.
void* AllocBlock(uint32_t size);

// Frees a block from `AllocBlock`; `block` becomes nullptr. nullptr does nothing.
void FreeBlock(void*& block);

// Brings `value` into `lo`..`hi`; true when it was changed.
bool ClampInt(int16_t& value, int16_t lo, int16_t hi);

// Whether (x, y) lies in the rectangle (x1, y1)-(x2, y2), all four edges included.
bool PointInRect(int16_t x, int16_t y, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Whether the `count` bytes at `a` and at `b` are equal (compared from the last byte down).
bool SameBytes(const void* a, const void* b, uint16_t count);

// `address` moved forward by `units` of 64 KiB and by `offset` bytes.
void* OffsetPtr(void* address, uint16_t units, uint16_t offset);

}  // namespace vgakit
