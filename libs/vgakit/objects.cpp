/*
 * Keeps doubly linked lists, an exit registry built on one of them, and heap blocks that remember
 * their own size. A list is only a head and a tail pointer held by the caller. Its nodes and items
 * are separate heap blocks that point at each other, and `DisposeAll` gives up both.
 * `StartObjects` puts `RunExitProcs` into the program's exit chain; without it, procedures added
 * by `AddExitProc` stay in the list and do not run at exit.
 */
#include "vgakit/objects.h"

#include <cstring>

#include "pc/heap.h"
#include "pc/runtime.h"

namespace vgakit {

namespace {

ListNode* ExitHead = nullptr;
ListNode* ExitTail = nullptr;
pc::ExitProc SavedExitProc = nullptr;
bool ObjectsStarted = false;

constexpr uint32_t kBlockHeaderBytes = 4;
// The header stores payload plus header in 16 bits, so the largest payload is 65535 - 4 = 65531
// bytes.
constexpr uint32_t kLargestBlock = 65535 - kBlockHeaderBytes;

// Runs as part of the program's exit chain: every registered procedure, then the rest of the
// chain.
void RunExitProcs() {
    DisposeAll(ExitHead, ExitTail);
    pc::set_exit_proc(SavedExitProc);
}

}  // namespace

void ListItem::Done(bool dispose) {
    if (dispose) delete this;
}

void* ListItem::operator new(std::size_t size) {
    return pc::heap::alloc(uint32_t(size));
}

void ListItem::operator delete(void* block, std::size_t size) {
    pc::heap::release(block, uint32_t(size));
}

void ExitItem::Done(bool dispose) {
    // The procedure is called before the base `Done`, which may free this item and `Proc` with it.
    Proc();
    ListItem::Done(dispose);
}

ListNode* NewNode(ListItem* item) {
    auto* node = new (pc::heap::alloc(sizeof(ListNode))) ListNode;
    node->Item = item;
    item->Node = node;
    return node;
}

void PushFront(ListNode*& head, ListNode*& tail, ListNode* node) {
    node->Prev = nullptr;
    // `head` and `tail` are both null or both set, so testing one of them is enough to find the
    // list empty.
    if (tail == nullptr) {
        head = node;
        tail = node;
        node->Next = nullptr;
    } else {
        node->Next = head;
        head->Prev = node;
        head = node;
    }
}

void Append(ListNode*& head, ListNode*& tail, ListNode* node) {
    node->Next = nullptr;
    if (tail == nullptr) {
        head = node;
        tail = node;
        node->Prev = nullptr;
    } else {
        node->Prev = tail;
        tail->Next = node;
        tail = node;
    }
}

void DisposeAll(ListNode*& head, ListNode*& tail) {
    ListNode* node = head;
    while (node != nullptr) {
        // The link is read before the node is released. Items are destroyed with `dispose` set, so
        // each must have been made with `new`.
        ListNode* next = node->Next;
        node->Item->Done(true);
        node->Item = nullptr;
        pc::heap::release(node, sizeof(ListNode));
        node = next;
    }
    head = nullptr;
    tail = nullptr;
}

void StartObjects() {
    if (ObjectsStarted) return;
    ObjectsStarted = true;
    SavedExitProc = pc::exit_proc();
    pc::set_exit_proc(RunExitProcs);
}

void AddExitProc(ExitProcedure proc) {
    // Pushing at the front makes the walk from the head run the last registered procedure first.
    PushFront(ExitHead, ExitTail, NewNode(new ExitItem(proc)));
}

void* AllocBlock(uint32_t size) {
    // The size limit is tested first, so adding the header cannot wrap for a size near 2^32.
    if (size > kLargestBlock || size + kBlockHeaderBytes > pc::heap::total_free()) return nullptr;
    auto* block = static_cast<uint8_t*>(pc::heap::try_alloc(size + kBlockHeaderBytes));
    if (block == nullptr) return nullptr;
    const uint16_t total = uint16_t(size + kBlockHeaderBytes);
    std::memcpy(block, &total, sizeof total);
    return OffsetPtr(block, 0, kBlockHeaderBytes);
}

// `block` must come from `AllocBlock`, because its size is read from the 4 bytes before it.
void FreeBlock(void*& block) {
    if (block == nullptr) return;
    uint8_t* start = static_cast<uint8_t*>(block) - kBlockHeaderBytes;
    uint16_t total;
    std::memcpy(&total, start, sizeof total);
    pc::heap::release(start, total);
    block = nullptr;
}

bool ClampInt(int16_t& value, int16_t lo, int16_t hi) {
    if (value < lo) {
        value = lo;
        return true;
    }
    if (value > hi) {
        value = hi;
        return true;
    }
    return false;
}

bool PointInRect(int16_t x, int16_t y, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

bool SameBytes(const void* a, const void* b, uint16_t count) {
    const auto* pa = static_cast<const uint8_t*>(a);
    const auto* pb = static_cast<const uint8_t*>(b);
    for (uint16_t i = count; i > 0; --i) {
        if (pa[i - 1] != pb[i - 1]) return false;
    }
    return true;
}

void* OffsetPtr(void* address, uint16_t units, uint16_t offset) {
    return static_cast<uint8_t*>(address) + uint32_t(units) * 65536u + offset;
}

}  // namespace vgakit
