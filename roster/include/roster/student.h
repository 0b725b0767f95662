// The student record, the 48-bit real of its service hours, and the class files: one file per
// class year, nothing but 1268-byte records whose first 47 bytes are a StudentRec.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/dos.h"

namespace roster {

static_assert(std::endian::native == std::endian::little, "records are stored as laid out");

// A length-prefixed string field of capacity 15: a length byte, then up to 15 characters.
struct Name15 {
    uint8_t length = 0;
    std::array<uint8_t, 15> chars{};
};

// The 48-bit real: exponent byte (bias 129, 0 means zero), 39 fraction bits from the least
// significant byte, the sign in the top bit of byte 5.
using Real48 = std::array<uint8_t, 6>;

#pragma pack(push, 1)
// 47 bytes, packed, little-endian, the same in memory and on disk.
struct StudentRec {
    int32_t id = 0;  // 0 when not given
    Name15 last_name;
    Name15 first_name;
    Real48 hours{};
    uint8_t class_year = 0;  // 1 Freshman, 2 Sophomore, 3 Junior, 4 Senior
    std::array<uint8_t, 4> reserved{};
};
#pragma pack(pop)
static_assert(sizeof(StudentRec) == 47);

// Bytes of one record of a class file.
inline constexpr uint32_t kClassRecordBytes = 1268;

// One record of a class file as it lies on disk.
using ClassFileRecord = std::array<uint8_t, kClassRecordBytes>;

// The value of a 48-bit real; never traps, whatever the bytes.
double real48_value(const Real48& r);

// The 48-bit real nearest to `value` (0 for zero, values too small or not a number; the
// largest magnitude for values too large).
Real48 make_real48(double value);

// The name's characters; a length byte above 15 counts as 15.
std::string name_text(const Name15& name);

// Stores `text` in the field, cut to 15 characters; the unused bytes become 0.
void set_name(Name15& name, std::string_view text);

// The id in decimal digits, no leading spaces or zeros ("57", "0").
std::string id_text(int32_t id);

// The hours with exactly two digits after the point ("12.50", "0.00").
std::string hours_text(const Real48& hours);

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

// The student's id, last name, first name and hours, from the first 42 bytes of a record.
void copy_from_class_record(const ClassFileRecord& record, StudentRec& rec);

// id := 0, both names empty, hours := 0; class year and reserved bytes stay.
void clear_student(StudentRec& rec);

}  // namespace roster
