// The codecs as a program has them: each call forwarded to the module beside it, loaded on the
// first call (from whichever thread makes it: a capture encodes on its own) and kept; without
// the module each call fails as it fails when it cannot write, with the loader's reason.
#include <unistd.h>

#include "pc/codecs.h"
#include "pc/modules.h"

namespace pc {

namespace {

struct Loaded {
    const codecs::Table* table = nullptr;
    std::string error;  // why there is no table
};

const Loaded& codecs_module() {
    static const Loaded loaded = [] {
        Loaded l;
        std::string why;
        l.table =
            static_cast<const codecs::Table*>(load_module(codecs::kModule, codecs::kTable, why));
        if (!l.table) l.error = "cannot load the codecs: " + why;
        return l;
    }();
    return loaded;
}

}  // namespace

bool write_png(int fd, const PngPicture& picture, std::string& error) {
    const Loaded& m = codecs_module();
    if (m.table) return m.table->write_png(fd, picture, error);
    ::close(fd);
    error = m.error;
    return false;
}

bool read_png_rgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    const Loaded& m = codecs_module();
    return m.table && m.table->read_png_rgba(path, width, height, rgba);
}

namespace capture {

std::unique_ptr<Encoder> gif_encoder(int fd, int width, int height, bool browser_delays) {
    const Loaded& m = codecs_module();
    return m.table ? m.table->gif_encoder(fd, width, height, browser_delays)
                   : unavailable_encoder(m.error);
}

std::unique_ptr<Encoder> apng_encoder(int fd, int width, int height) {
    const Loaded& m = codecs_module();
    return m.table ? m.table->apng_encoder(fd, width, height) : unavailable_encoder(m.error);
}

}  // namespace capture

namespace display {

std::optional<Cp437Font> load_vga_font(std::string& error) {
    const Loaded& m = codecs_module();
    if (m.table) return m.table->load_vga_font(error);
    error = "the VGA font: " + m.error;
    return std::nullopt;
}

}  // namespace display

}  // namespace pc
