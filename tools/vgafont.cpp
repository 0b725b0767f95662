// vgafont OUT: writes the console's VGA 8x16 font as 256 glyphs of 16 bytes in code page 437's
// order (the web build compiles it in).
#include <cstdio>
#include <string>

#include "pc/psf.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vgafont OUT\n", stderr);
        return 2;
    }
    const auto glyphs = pc::display::load_vga_font();
    if (!glyphs) {
        std::fprintf(stderr, "vgafont: %s\n", glyphs.error().c_str());
        return 1;
    }
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "vgafont: cannot write %s\n", argv[1]);
        return 1;
    }
    for (const auto& glyph : *glyphs) std::fwrite(glyph.data(), 1, glyph.size(), out);
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "vgafont: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
