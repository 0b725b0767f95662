// fuzz-links: pc_internal
// The input-script parser on any bytes; its error line, and any text quoted for one, carries
// no control byte a terminal would act on.
#include "pc/script.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/quote.h"

namespace {

// A byte below 20h, DEL, or a byte 80h..9Fh that is not inside a UTF-8 character from U+00A0.
bool holds_control(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        size_t n = b >= 0xF0 && b <= 0xF4  ? 4
                   : b >= 0xE0 && b < 0xF0 ? 3
                   : b >= 0xC2 && b < 0xE0 ? 2
                                           : 1;
        uint32_t c = n == 1 ? b : b & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto cb = i + k < s.size() ? static_cast<uint8_t>(s[i + k]) : 0;
            if ((cb & 0xC0) != 0x80) n = 1;
            c = (c << 6) | (cb & 0x3F);
        }
        if (n > 1 && c >= 0xA0) {
            i += n;
            continue;
        }
        if (b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F)) return true;
        ++i;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::Script script;
    std::string error;
    bool ok = pc::parse_script(std::string_view(reinterpret_cast<const char*>(data), size), script,
                               error);
    if (!ok && error.empty()) __builtin_trap();         // a refusal always says why
    for (const pc::ScriptCommand& c : script.commands)  // no idle that spins for hours
        if (c.kind == pc::ScriptCommand::Kind::idle && c.count > pc::kMaxIdlePolls)
            __builtin_trap();
    if (holds_control(error)) __builtin_trap();
    if (holds_control(pc::quoted(std::string_view(reinterpret_cast<const char*>(data), size))))
        __builtin_trap();
    return 0;
}
