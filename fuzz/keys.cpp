// fuzz-links: pc_display_terminal
// The terminal display's key decoder on any byte sequence, arriving in pieces at any times.
#include "pc/terminal/keys.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using pc::display::KeyDecoder;
    // A terminal that describes two keys of its own, as terminfo would.
    KeyDecoder decoder({{"\x1bOP", {0, 59}}, {"\x1b[11~", {0, 59}}});
    std::vector<pc::display::TermEvent> out;
    int64_t now = 0;
    size_t i = 0;
    // Each piece: a length byte, a pause byte (in milliseconds), then that many bytes.
    while (i + 2 <= size) {
        size_t length = data[i] % 16;
        now += int64_t{data[i + 1]} * 1'000'000;
        i += 2;
        size_t n = length < size - i ? length : size - i;
        decoder.expire(now, out);
        decoder.feed(std::string_view(reinterpret_cast<const char*>(data + i), n), now, out);
        i += n;
        if (auto deadline = decoder.deadline_ns(); deadline && *deadline < now) __builtin_trap();
    }
    decoder.expire(now + 10'000'000'000, out);
    if (decoder.deadline_ns()) __builtin_trap();  // nothing waits for ever
    // Whatever came before, a key typed after the quiet time is that key.
    out.clear();
    decoder.feed("q", now + 10'000'000'001, out);
    if (out.size() != 1 || out[0].key.ch != 'q') __builtin_trap();
    return 0;
}
