// The class files: one file per class year, nothing but 1268-byte records whose first 47 bytes
// are a StudentRec, read in order and appended to.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/dos.h"
#include "roster/student.h"

namespace roster {

// True when the named file (the name cut to 79 characters) exists and can be opened, and is
// a file rather than a device.
bool file_exists(std::string_view name);

// Creates the named class file empty, or truncates an existing one to length 0.
void create_class_file(std::string_view name);

// The largest file the PC can hold: class files stay below 4 GiB.
inline constexpr int64_t kLargestClassFileBytes = 0xFFFFFFFF;

enum class AppendResult : uint8_t {
    saved,
    not_written,  // cannot be opened, locked or written, a device, or no room below 4 GiB
    damaged,      // its size is not a whole number of records
};

// Appends `rec` as one 1268-byte record (zeros after its 47 bytes) at the end of the named
// class file, creating it when it does not exist, under an exclusive lock. On failure the file
// is left byte for byte as it was (a file created for the record is removed again).
AppendResult append_student(std::string_view name, const StudentRec& rec);

// An open class file being read record by record from the first.
struct ClassReader {
    pc::dos::Handle handle = pc::dos::kNoHandle;
    uint32_t record_count = 0;  // file size div 1268; 0 when the file could not be opened
    uint32_t next_record = 0;
};

// Opens the named class file for reading under a shared lock and counts its records.
ClassReader open_class_for_reading(std::string_view name);

// Reads the next whole record into `out`; false at the end or when the file cannot be read.
bool read_class_record(ClassReader& reader, ClassFileRecord& out);

// Closes the class file.
void close_class(ClassReader& reader);

}  // namespace roster
