// The student record, the 48-bit real of its service hours, and the 1268-byte record of a class
// file whose first 47 bytes are a StudentRec (the files themselves: class_file.h).
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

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

// The student's id, last name, first name and hours, from the first 42 bytes of a record.
void copy_from_class_record(const ClassFileRecord& record, StudentRec& rec);

// id := 0, both names empty, hours := 0; class year and reserved bytes stay.
void clear_student(StudentRec& rec);

}  // namespace roster
