// The picture file: three palette records, 200 pixel rows and one unused row, 320 bytes each.
#include <array>

#include "gfx13/graph.h"
#include "pc/dos.h"
#include "pc/runtime.h"

namespace gfx13 {

namespace {

constexpr uint32_t kRecordBytes = 320;
constexpr uint16_t kReadPastEnd = 100;

using Record = std::array<uint8_t, kRecordBytes>;

// Reads the next whole record, or ends the program with the read-past-end error.
void read_record(pc::dos::Handle file, Record& record) {
    if (pc::dos::read_file(file, record.data(), kRecordBytes) != int32_t{kRecordBytes}) {
        pc::dos::close_file(file);
        pc::run_error(kReadPastEnd);
    }
}

}  // namespace

void load_picture(std::string_view name, uint16_t page, Palette& pal) {
    const pc::dos::OpenResult opened = pc::dos::open_file(name, pc::dos::Access::read);
    if (!opened) pc::run_error(opened.error);
    const pc::dos::Handle file = opened.handle;
    Record record;
    for (int component = 0; component < 3; ++component) {
        read_record(file, record);
        for (int k = 1; k <= 255; ++k) pal[3 * k + component] = record[k];
    }
    for (int y = 0; y < kPageHeight; ++y) {
        read_record(file, record);
        for (int x = 0; x < kPageWidth; ++x) {
            put_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), record[x], page);
        }
    }
    read_record(file, record);  // the 201st row, never shown
    pc::dos::close_file(file);
}

}  // namespace gfx13
