// Unicode's composed form on the host, by utf8proc.
#include <utf8proc.h>

#include <cstdlib>
#include <memory>

#include "text.h"

namespace classfile {

std::optional<std::string> composed_form(const std::string& utf8) {
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> composed(
        utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(utf8.c_str())), &std::free);
    if (!composed) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(composed.get()));
}

}  // namespace classfile
