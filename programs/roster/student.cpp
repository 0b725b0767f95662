// The student record's fields and their display forms.
#include "roster/student.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace roster {

namespace {

constexpr int kExponentBias = 129;
constexpr int kFractionBits = 39;
constexpr uint8_t kSignBit = 0x80;

}  // namespace

double real48_value(const Real48& r) {
    if (r[0] == 0) return 0.0;
    uint64_t fraction = uint64_t{r[1]} | uint64_t{r[2]} << 8 | uint64_t{r[3]} << 16 |
                        uint64_t{r[4]} << 24 | uint64_t{r[5] & 0x7Fu} << 32;
    double magnitude = std::ldexp(1.0 + std::ldexp(static_cast<double>(fraction), -kFractionBits),
                                  r[0] - kExponentBias);
    return (r[5] & kSignBit) ? -magnitude : magnitude;
}

Real48 make_real48(double value) {
    Real48 r{};
    if (value == 0.0 || std::isnan(value)) return r;
    bool negative = value < 0;
    double magnitude = std::fabs(value);
    uint64_t fraction = 0;
    int exponent = 255;
    if (std::isfinite(magnitude)) {
        int e = 0;
        double m = std::frexp(magnitude, &e);  // magnitude = m * 2^e, m in [0.5, 1)
        exponent = e - 1 + kExponentBias;      // magnitude = 2m * 2^(e - 1)
        fraction = static_cast<uint64_t>(std::llround(std::ldexp(2 * m - 1, kFractionBits)));
        if (fraction == uint64_t{1} << kFractionBits) {  // rounded up to the next power of two
            fraction = 0;
            ++exponent;
        }
    }
    if (exponent < 1) return r;  // too small: zero
    if (exponent > 255) {
        exponent = 255;
        fraction = (uint64_t{1} << kFractionBits) - 1;
    }
    r[0] = static_cast<uint8_t>(exponent);
    for (int i = 0; i < 5; ++i) r[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
    if (negative) r[5] |= kSignBit;
    return r;
}

std::string name_text(const Name15& name) {
    size_t length = std::min<size_t>(name.length, name.chars.size());
    return std::string(name.chars.begin(), name.chars.begin() + length);
}

void set_name(Name15& name, std::string_view text) {
    size_t length = std::min(text.size(), name.chars.size());
    name.length = static_cast<uint8_t>(length);
    name.chars.fill(0);
    std::copy_n(text.begin(), length, name.chars.begin());
}

std::string id_text(int32_t id) {
    return std::to_string(id);
}

std::string hours_text(const Real48& hours) {
    double value = real48_value(hours);
    char text[64];
    if (std::fabs(value) < 1e15) {
        // Two decimals, halves away from zero, from the hundredths as a whole number.
        long long hundredths = std::llround(value * 100);
        long long whole = hundredths / 100;
        int cents = static_cast<int>(std::llabs(hundredths % 100));
        const char* sign = hundredths < 0 && whole == 0 ? "-" : "";
        std::snprintf(text, sizeof text, "%s%lld.%02d", sign, whole, cents);
    } else {
        std::snprintf(text, sizeof text, "%.2f", value);  // a whole number this large
    }
    return text;
}

void clear_student(StudentRec& rec) {
    rec.id = 0;
    set_name(rec.last_name, "");
    set_name(rec.first_name, "");
    rec.hours = Real48{};
}

void copy_from_class_record(const ClassFileRecord& record, StudentRec& rec) {
    // id, last_name, first_name and hours: the first 42 bytes, laid out as in StudentRec.
    constexpr size_t kStudentBytes = 42;
    std::copy_n(record.begin(), kStudentBytes, reinterpret_cast<uint8_t*>(&rec));
}

}  // namespace roster
