// Class files: 1268-byte records in the current directory, read in order and appended to.
#include <algorithm>
#include <cstring>

#include "roster/student.h"

namespace roster {

namespace {

constexpr size_t kDosNameLimit = 79;

// Longer names are cut, not refused. Every open, create and delete here goes through this
// function, so they all reach the same file.
std::string_view dos_name(std::string_view name) {
    return name.substr(0, std::min(name.size(), kDosNameLimit));
}

}  // namespace

bool file_exists(std::string_view name) {
    pc::dos::OpenResult r = pc::dos::open_file(dos_name(name), pc::dos::Access::read);
    // Any failure to open for reading counts as not existing.
    if (!r) return false;
    pc::dos::close_file(r.handle);
    return true;
}

void create_class_file(std::string_view name) {
    pc::dos::OpenResult r = pc::dos::create_file(dos_name(name));
    // Nothing is reported on failure; append_student notices it when its own open fails.
    if (r) pc::dos::close_file(r.handle);
}

bool append_student(std::string_view name, const StudentRec& rec) {
    const bool created = !file_exists(name);
    if (created) create_class_file(name);
    pc::dos::OpenResult r = pc::dos::open_file(dos_name(name), pc::dos::Access::read_write);
    if (!r) return false;
    const pc::dos::Handle h = r.handle;
    int64_t size = pc::dos::file_size(h);
    if (size < 0) {
        pc::dos::close_file(h);
        return false;
    }
    const uint32_t old_size = static_cast<uint32_t>(size);
    // Rounds down to a whole record: a file of 3000 bytes gives position 2536, leaving a tail of
    // 464 bytes.
    const uint32_t position = old_size / kClassRecordBytes * kClassRecordBytes;

    // Bytes after the last whole record are overwritten; keep them to put back on failure.
    ClassFileRecord tail{};
    int32_t tail_bytes = 0;
    if (position < old_size && pc::dos::seek_file(h, position)) {
        tail_bytes = pc::dos::read_file(h, tail.data(), old_size - position);
    }

    // Starts zeroed, so the bytes beyond the student's own data are written as zeros.
    ClassFileRecord record{};
    std::memcpy(record.data(), &rec, sizeof rec);
    bool ok = pc::dos::seek_file(h, position) &&
              pc::dos::write_file(h, record.data(), kClassRecordBytes) ==
                  static_cast<int32_t>(kClassRecordBytes);
    if (!ok) {
        // Cuts off whatever part of the new record was written before the old tail is put back.
        pc::dos::truncate_file(h, position);
        if (tail_bytes > 0 && pc::dos::seek_file(h, position)) {
            pc::dos::write_file(h, tail.data(), static_cast<uint32_t>(tail_bytes));
        }
    }
    pc::dos::close_file(h);
    // A class file made for this student goes again, so that Load Class still shows it missing.
    if (!ok && created) pc::dos::delete_file(dos_name(name));
    return ok;
}

ClassReader open_class_for_reading(std::string_view name) {
    ClassReader reader;
    pc::dos::OpenResult r = pc::dos::open_file(dos_name(name), pc::dos::Access::read);
    if (!r) return reader;
    reader.handle = r.handle;
    int64_t size = pc::dos::file_size(r.handle);
    // Counts whole records only: 3000 bytes hold two, and the 464 left over are never read.
    if (size > 0) reader.record_count = static_cast<uint32_t>(size / kClassRecordBytes);
    return reader;
}

bool read_class_record(ClassReader& reader, ClassFileRecord& out) {
    if (reader.next_record >= reader.record_count) return false;
    // There is no seek, so records come in file order from wherever the last read ended. A short
    // read returns false without advancing next_record, though out may already be partly
    // overwritten.
    if (pc::dos::read_file(reader.handle, out.data(), kClassRecordBytes) !=
        static_cast<int32_t>(kClassRecordBytes)) {
        return false;
    }
    ++reader.next_record;
    return true;
}

void close_class(ClassReader& reader) {
    pc::dos::close_file(reader.handle);
    // Drops the old number so that the reader no longer refers to a closed handle.
    reader.handle = pc::dos::kNoHandle;
}

}  // namespace roster
