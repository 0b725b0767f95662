// fuzz-links: pc_testing
// Why a host file name could not be a DOS name, for any bytes: a refusal comes with its reason,
// and a name taken is one the DOS layer creates in the folder under that very host name, as the
// web page's upload then stores it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::testing::enter_scratch_folder_until_exit();
    pc::testing::boot();
    const std::string name(reinterpret_cast<const char*>(data), size);
    if (const auto reason = pc::dos::name_refusal(name)) {
        if (reason->empty()) __builtin_trap();
        return 0;
    }
    // The program's spelling of it: the characters in code page 437.
    const auto text = pc::decode_utf8(name);
    if (!text) __builtin_trap();  // a name taken is UTF-8
    std::string dos_name;
    for (const char32_t c : *text)
        dos_name += static_cast<char>(c < 0x80 ? c : *pc::unicode_to_cp437(c));
    const pc::dos::OpenResult file = pc::dos::create_file(dos_name);
    if (!file) __builtin_trap();
    pc::dos::close_file(file.handle);
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error)) __builtin_trap();
    std::filesystem::remove(name, error);
    return 0;
}
