// The codecs as the module a program loads: one table of entry points, the only symbol it
// exports (codecs.version), so that its calls bind to its own code and never to the program's
// forwarders of the same names.
#include "pc/codecs.h"

extern "C" const pc::codecs::Table pc_codecs = {
    .write_png = pc::write_png,
    .read_png_rgba = pc::read_png_rgba,
    .gif_encoder = pc::capture::gif_encoder,
    .apng_encoder = pc::capture::apng_encoder,
    .load_vga_font = pc::display::load_vga_font,
};
