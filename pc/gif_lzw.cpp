#include "pc/gif_lzw.h"

#include <array>

namespace pc::capture {

namespace {

constexpr int kRootBits = 8;
constexpr uint32_t kClear = 1u << kRootBits, kEnd = kClear + 1, kFirstFree = kClear + 2;
constexpr int kMaxBits = 12;
constexpr uint32_t kCodes = 1u << kMaxBits;

// The strings of the table as (prefix code, next index) → code, open-addressed at under half
// full: 4096 codes in 8192 slots.
class Table {
  public:
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    void clear() { keys_.fill(kNone); }
    // The slot of `key`: holding it, or empty where it belongs.
    uint32_t slot(uint32_t key) const {
        uint32_t s = (key * 2654435761u) >> (32 - kSlotBits);
        while (keys_[s] != kNone && keys_[s] != key) s = (s + 1) & (kSlots - 1);
        return s;
    }
    bool holds(uint32_t s) const { return keys_[s] != kNone; }
    uint16_t code(uint32_t s) const { return codes_[s]; }
    void put(uint32_t s, uint32_t key, uint16_t code) {
        keys_[s] = key;
        codes_[s] = code;
    }

  private:
    static constexpr int kSlotBits = 13;
    static constexpr uint32_t kSlots = 1u << kSlotBits;
    std::array<uint32_t, kSlots> keys_;
    std::array<uint16_t, kSlots> codes_;
};

// Codes packed from the low bit up, cut into sub-blocks as they fill.
class Packer {
  public:
    explicit Packer(std::vector<uint8_t>& out) : out_(out) {}
    void put(uint32_t code, int bits) {
        acc_ |= uint64_t(code) << held_;
        held_ += bits;
        while (held_ >= 8) {
            byte(uint8_t(acc_));
            acc_ >>= 8;
            held_ -= 8;
        }
    }
    void finish() {
        if (held_ > 0) byte(uint8_t(acc_));
        if (block_ > 0) flush();
        out_.push_back(0);
    }

  private:
    void byte(uint8_t b) {
        buffer_[block_++] = b;
        if (block_ == 255) flush();
    }
    void flush() {
        out_.push_back(uint8_t(block_));
        out_.insert(out_.end(), buffer_.begin(), buffer_.begin() + block_);
        block_ = 0;
    }

    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int held_ = 0;
    std::array<uint8_t, 255> buffer_{};
    int block_ = 0;
};

}  // namespace

void append_lzw(std::span<const uint8_t> pixels, std::vector<uint8_t>& out) {
    out.push_back(kRootBits);
    Packer packer(out);
    static thread_local Table table;
    table.clear();
    int bits = kRootBits + 1;
    uint32_t next = kFirstFree;
    packer.put(kClear, bits);
    if (pixels.empty()) {
        packer.put(kEnd, bits);
        packer.finish();
        return;
    }
    uint32_t string = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const uint32_t key = string << 8 | pixels[i];
        const uint32_t s = table.slot(key);
        if (table.holds(s)) {
            string = table.code(s);
            continue;
        }
        packer.put(string, bits);
        table.put(s, key, uint16_t(next));
        // The decoder adds each code one code later, and widens its codes once the code it
        // adds reaches the width's limit: the same point here is the code just added.
        if (next == (1u << bits) && bits < kMaxBits) ++bits;
        if (++next == kCodes) {
            packer.put(kClear, bits);
            table.clear();
            bits = kRootBits + 1;
            next = kFirstFree;
        }
        string = pixels[i];
    }
    packer.put(string, bits);
    // The decoder adds a code for this last one too, and may widen before reading the end.
    if (next == (1u << bits) && bits < kMaxBits) ++bits;
    packer.put(kEnd, bits);
    packer.finish();
}

}  // namespace pc::capture
