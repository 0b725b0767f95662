// fuzz-links: roster_lib pc_testing
// Add Student's append on any class file: a file of whole records gains exactly one at its end;
// any other file (a part record, records of another size) is refused and left byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "pc/testing.h"
#include "roster/class_file.h"
#include "roster/student.h"

namespace {

std::string contents(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::testing::enter_scratch_folder_until_exit();
    const std::string before(reinterpret_cast<const char*>(data), size);
    pc::testing::write_file("FRESHMAN.DAT", data, size);
    pc::testing::boot();
    roster::StudentRec rec;
    roster::set_name(rec.last_name, "Smith");
    rec.id = 12345678;
    const roster::AppendResult result = roster::append_student("FRESHMAN.DAT", rec);
    const std::string after = contents("FRESHMAN.DAT");
    if (size % roster::kClassRecordBytes != 0) {
        if (result != roster::AppendResult::damaged || after != before) __builtin_trap();
    } else {
        roster::ClassFileRecord record{};
        std::memcpy(record.data(), &rec, sizeof rec);
        const std::string added(reinterpret_cast<const char*>(record.data()), record.size());
        if (result != roster::AppendResult::saved || after != before + added) __builtin_trap();
    }
    return 0;
}
