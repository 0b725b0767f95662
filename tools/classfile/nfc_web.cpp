// Unicode's composed form in the browser, by its String.normalize.
#include <emscripten.h>

#include <cstdlib>

#include "text.h"

namespace classfile {

namespace {

// Returns a buffer from _malloc, sized in UTF-8 bytes plus one for the terminator, not in
// JavaScript's UTF-16 units. The caller owns it; composed_form copies it and frees it.
EM_JS(char*, browser_nfc, (const char* utf8), {
    const composed = UTF8ToString(utf8).normalize('NFC');
    const size = lengthBytesUTF8(composed) + 1;
    const out = _malloc(size);
    stringToUTF8(composed, out, size);
    return out;
});

}  // namespace

std::optional<std::string> composed_form(const std::string& utf8) {
    char* composed = browser_nfc(utf8.c_str());
    if (!composed) return std::nullopt;
    std::string out(composed);
    std::free(composed);
    return out;
}

}  // namespace classfile
