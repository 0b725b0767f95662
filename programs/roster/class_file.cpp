// Class files: 1268-byte records in the current directory, read in order and appended to.
#include "roster/class_file.h"

#include <algorithm>
#include <cstring>

namespace roster {

namespace {

constexpr size_t kDosNameLimit = 79;

// Opens of a class file that was replaced while the lock was awaited, before giving up.
constexpr int kOpenAttempts = 8;

std::string_view dos_name(std::string_view name) {
    return name.substr(0, std::min(name.size(), kDosNameLimit));
}

}  // namespace

bool file_exists(std::string_view name) {
    pc::dos::OpenResult r = pc::dos::open_file(dos_name(name), pc::dos::Access::read);
    if (!r) return false;
    const bool device = pc::dos::is_device(r.handle);  // NUL, CON, ... hold no class
    pc::dos::close_file(r.handle);
    return !device;
}

void create_class_file(std::string_view name) {
    pc::dos::OpenResult r = pc::dos::create_file(dos_name(name));
    if (r) pc::dos::close_file(r.handle);
}

AppendResult append_student(std::string_view name, const StudentRec& rec) {
    // A class file deleted or replaced while this waited for its lock (a roster's failed
    // create, or classfile renaming a new one over it) is opened again by its name: the
    // student goes into the file that is there, never into one that has gone.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        // Opened, never emptied: another roster may be creating the same class file.
        pc::dos::OpenResult r = pc::dos::open_or_create_file(dos_name(name));
        if (!r) return AppendResult::not_written;
        const pc::dos::Handle h = r.handle;
        if (pc::dos::is_device(h)) {
            pc::dos::close_file(h);
            return AppendResult::not_written;
        }
        // The size is read under the lock, so that two rosters adding at once take turns.
        if (const pc::dos::LockResult locked = pc::dos::lock_file(h, pc::dos::Lock::exclusive);
            !locked) {
            // Never written unlocked: where the folder takes no locks, another machine's
            // roster could append over this student.
            if (locked.error != pc::dos::kFileNotFound && r.created)
                pc::dos::delete_file(dos_name(name));
            pc::dos::close_file(h);
            if (locked.error == pc::dos::kFileNotFound) continue;
            return AppendResult::not_written;
        }
        AppendResult result = AppendResult::not_written;
        const int64_t size = pc::dos::file_size(h);
        if (size >= 0 && size % kClassRecordBytes != 0) {
            result = AppendResult::damaged;  // its tail would be overwritten
        } else if (size >= 0 && size <= kLargestClassFileBytes - kClassRecordBytes) {
            const auto position = static_cast<uint64_t>(size);
            ClassFileRecord record{};
            std::memcpy(record.data(), &rec, sizeof rec);
            // Committed under the lock: the success box only shows a record that is on disk.
            if (pc::dos::seek_file(h, position) &&
                pc::dos::write_file(h, record.data(), kClassRecordBytes) ==
                    static_cast<int32_t>(kClassRecordBytes) &&
                pc::dos::commit_file(h)) {
                result = AppendResult::saved;
            } else {
                pc::dos::truncate_file(h, position);
            }
        }
        // A class file made for this student goes again, so that Load Class still shows it
        // missing; under the lock, so that a roster waiting for it opens it anew.
        if (result != AppendResult::saved && r.created) pc::dos::delete_file(dos_name(name));
        pc::dos::close_file(h);
        return result;
    }
    return AppendResult::not_written;
}

ClassReader open_class_for_reading(std::string_view name) {
    ClassReader reader;
    pc::dos::OpenResult r = pc::dos::open_file(dos_name(name), pc::dos::Access::read);
    if (!r) return reader;
    reader.handle = r.handle;
    // Read under a shared lock, so that a student being added is there whole or not at all;
    // read all the same where the folder takes no locks.
    pc::dos::lock_file(r.handle, pc::dos::Lock::shared);
    int64_t size = pc::dos::file_size(r.handle);
    if (size > 0) reader.record_count = static_cast<uint32_t>(size / kClassRecordBytes);
    return reader;
}

bool read_class_record(ClassReader& reader, ClassFileRecord& out) {
    if (reader.next_record >= reader.record_count) return false;
    if (pc::dos::read_file(reader.handle, out.data(), kClassRecordBytes) !=
        static_cast<int32_t>(kClassRecordBytes)) {
        return false;
    }
    ++reader.next_record;
    return true;
}

void close_class(ClassReader& reader) {
    pc::dos::close_file(reader.handle);
    reader.handle = pc::dos::kNoHandle;
}

}  // namespace roster
