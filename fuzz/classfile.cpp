// fuzz-links: roster_lib
// Class-file records as Load Class reads them: the record copy, every 48-bit real, the list
// text and the sort, on any bytes (a partial last record is ignored, as on disk).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "roster/load_class.h"
#include "roster/student.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<roster::StudentRec> recs;
    // Short inputs stand for the first bytes of a record, the rest zero.
    size_t count = size < roster::kClassRecordBytes ? 1 : size / roster::kClassRecordBytes;
    for (size_t i = 0; i < count; ++i) {
        roster::ClassFileRecord record{};
        size_t from = i * roster::kClassRecordBytes;
        std::memcpy(record.data(), data + from, std::min(size - from, record.size()));
        roster::StudentRec rec;
        roster::copy_from_class_record(record, rec);
        std::string row = roster::list_row_text(rec);
        if (row.size() > 255) __builtin_trap();
        (void)roster::real48_value(rec.hours);
        recs.push_back(rec);
    }
    // The six bytes at the front, read as a real, round trip through the encoder.
    if (size >= 6) {
        roster::Real48 r;
        std::memcpy(r.data(), data, 6);
        (void)roster::hours_text(roster::make_real48(roster::real48_value(r)));
    }
    roster::record_table.clear();
    for (auto& r : recs) roster::record_table.push_back(&r);
    roster::sort_by_last_name(1, static_cast<int32_t>(recs.size()));
    for (size_t i = 1; i < recs.size(); ++i) {
        if (roster::name_text(roster::record_table[i - 1]->last_name) >
            roster::name_text(roster::record_table[i]->last_name))
            __builtin_trap();
    }
    roster::record_table.clear();
    return 0;
}
