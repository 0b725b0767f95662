#include "mesh3d/freeform.h"

#include "pc/crt.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/runtime.h"

namespace mesh3d {

namespace {

constexpr int kEnd = -1;
constexpr uint8_t kCtrlZ = 26;
constexpr uint16_t kInvalidNumber = 106;

// The text of a freeform file, one character at a time; a Ctrl-Z ends it for good.
class TextStream {
  public:
    explicit TextStream(const ReadBytes& read) : read_(read) {}

    // The next character (0..255) without taking it, or kEnd.
    int Peek() {
        if (ended_) return kEnd;
        if (pos_ == len_) {
            len_ = read_(buffer_, sizeof buffer_);
            pos_ = 0;
            if (len_ == 0) ended_ = true;
        }
        if (!ended_ && static_cast<uint8_t>(buffer_[pos_]) == kCtrlZ) ended_ = true;
        return ended_ ? kEnd : static_cast<uint8_t>(buffer_[pos_]);
    }

    void Take() { ++pos_; }

  private:
    const ReadBytes& read_;
    char buffer_[4096];
    uint32_t pos_ = 0;
    uint32_t len_ = 0;
    bool ended_ = false;
};

bool IsSeparator(int c) {
    return c >= 0 && c <= 32;
}

int HexDigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads one integer: separators first, then a token up to the next separator or the end. At
// the end of the text the number is 0. False for a token that is not a 32-bit integer; the
// whole token is taken either way.
bool ReadInteger(TextStream& in, int32_t& value) {
    value = 0;
    while (IsSeparator(in.Peek())) in.Take();
    if (in.Peek() == kEnd) return true;

    bool negative = false;
    if (in.Peek() == '+' || in.Peek() == '-') {
        negative = in.Peek() == '-';
        in.Take();
    }
    const bool hex = in.Peek() == '$';
    if (hex) in.Take();
    // Hexadecimal numbers take the full 32 bits ($FFFFFFFF is -1); decimal ones the signed range.
    const uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 2147483648u : 2147483647u);
    uint64_t magnitude = 0;
    int digits = 0;
    bool valid = true;
    for (int c = in.Peek(); c != kEnd && !IsSeparator(c); c = in.Peek()) {
        in.Take();
        const int d = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0) {
            valid = false;
            continue;
        }
        ++digits;
        if (valid) magnitude = magnitude * (hex ? 16 : 10) + d;
        if (magnitude > limit) valid = false;
    }
    if (!valid || digits == 0) return false;
    const uint32_t bits = static_cast<uint32_t>(magnitude);
    value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
}

// Skips the rest of the current line and its end (CR LF, LF or CR).
void SkipLine(TextStream& in) {
    for (int c = in.Peek(); c != kEnd; c = in.Peek()) {
        in.Take();
        if (c == '\n') return;
        if (c == '\r') {
            if (in.Peek() == '\n') in.Take();
            return;
        }
    }
}

}  // namespace

FreeformStatus ReadFreeform(const ReadBytes& read, std::vector<FreeformNumbers>& quads,
                            int32_t max_quads) {
    TextStream in(read);
    while (in.Peek() != kEnd) {
        if (static_cast<int64_t>(quads.size()) >= max_quads) return FreeformStatus::TooManyQuads;
        FreeformNumbers numbers{};
        for (int32_t& v : numbers) {
            if (!ReadInteger(in, v)) return FreeformStatus::BadNumber;
        }
        quads.push_back(numbers);
        SkipLine(in);
    }
    return FreeformStatus::Ok;
}

bool LoadFreeformObject(std::string_view name) {
    FreeMesh();
    const pc::dos::OpenResult file = pc::dos::open_file(name, pc::dos::Access::read);
    if (!file) pc::run_error(file.error);
    pc::crt::write_line();

    std::vector<FreeformNumbers> quads;
    const FreeformStatus status = ReadFreeform(
        [&](char* buffer, uint32_t capacity) {
            const int32_t n = pc::dos::read_file(file.handle, buffer, capacity);
            return n > 0 ? static_cast<uint32_t>(n) : 0u;
        },
        quads);
    pc::dos::close_file(file.handle);
    if (status == FreeformStatus::BadNumber) pc::run_error(kInvalidNumber);
    if (status == FreeformStatus::TooManyQuads) return false;

    for (const FreeformNumbers& numbers : quads) {
        Quad* model = static_cast<Quad*>(pc::heap::alloc(QuadRecordBytes));
        ViewQuads[QuadCount] = static_cast<Quad*>(pc::heap::alloc(QuadRecordBytes));
        ModelQuads[QuadCount] = model;
        ++QuadCount;
        for (int j = 0; j < 4; ++j) {
            // Fix(v) x 2 = v x 512, wrapping where a huge file value leaves 32 bits.
            auto scaled = [](int32_t v) { return static_cast<int32_t>(int64_t{v} * 512); };
            model->Corners[j] = Corner{scaled(numbers[3 * j]), scaled(numbers[3 * j + 1]),
                                       scaled(numbers[3 * j + 2])};
        }
    }
    return true;
}

}  // namespace mesh3d
