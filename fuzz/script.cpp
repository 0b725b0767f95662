// fuzz-links: pc_internal
// The input-script parser on any bytes.
#include "pc/script.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::Script script;
    std::string error;
    bool ok = pc::parse_script(std::string_view(reinterpret_cast<const char*>(data), size), script,
                               error);
    if (!ok && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
