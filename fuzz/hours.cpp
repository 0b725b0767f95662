// fuzz-links: classfile_core
// Hours as the class-file tool lists them: for any 48-bit real of 0 to 1000000000 hours, the
// decimal it writes is read back (as a sheet reads it) as the same value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    roster::Real48 hours;
    std::memcpy(hours.data(), data, 6);
    const double value = roster::real48_value(hours);
    if (!(value >= 0 && value <= 1e9)) return 0;
    const std::string text = classfile::exact_hours_text(hours);
    if (text.find('.') == std::string::npos || text.size() - text.find('.') < 3) __builtin_trap();
    if (roster::real48_value(roster::make_real48(std::strtod(text.c_str(), nullptr))) != value)
        __builtin_trap();
    return 0;
}
