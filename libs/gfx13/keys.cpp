// The keyboard unit, on the console library's key test and key read.
#include "gfx13/keys.h"

#include "pc/crt.h"

namespace gfx13 {

void read_key(uint8_t& character, uint8_t& extended) {
    character = 0;
    extended = 0;
    if (!pc::crt::key_pressed()) return;
    character = pc::crt::read_key();
    if (character == 0) extended = pc::crt::read_key();
}

void flush_keys() {
    while (pc::crt::key_pressed()) pc::crt::read_key();
}

}  // namespace gfx13
