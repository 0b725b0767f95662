/*
 * Saves the machine's current screen to the host as two files: a JSON description, and either
 * UTF-8 text or, in graphics mode, a PNG picture. write_dump takes one frame and builds both from
 * it. Each goes through write_dump_file to replace_host_file, and a failure there ends as a
 * warning on stderr, so the second file is still tried when the first fails.
 */
#include "pc/dump.h"

#include <unistd.h>

#include <cstdio>
#include <functional>

#include "pc/cp437.h"
#include "pc/host_file.h"
#include "pc/machine.h"
#include "pc/png.h"

namespace pc::machine {

namespace {

// The text lines as JSON strings.
std::string quoted_text_lines(const uint8_t* cells) {
    std::string out;
    for (int row = 0; row < kScreenRows; ++row) {
        out += row ? ",\n    \"" : "\n    \"";
        for (int col = 0; col < kScreenColumns; ++col) {
            // A cell is two bytes, character then attribute, so with 80 columns row 1, column 2
            // starts at byte (80 + 2) * 2 = 164.
            const char32_t glyph = cell_glyph(cells[(row * kScreenColumns + col) * 2]);
            // Only these two need a JSON escape, as cell_glyph yields no control characters.
            if (glyph == U'"' || glyph == U'\\') out += '\\';
            append_utf8(out, glyph);
        }
        out += "\"";
    }
    return out;
}

void warn(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", state().program.c_str(), what.c_str());
}

// One file of a dump, written by a new name and renamed over the old one; `why` is where
// `write` puts its reason when it cannot.
void write_dump_file(const std::string& path, const std::function<bool(int fd)>& write,
                     const std::string& why = {}) {
    std::string error;
    // The false skips fsync: a dump is renamed into place without being forced to disk first.
    if (!replace_host_file(path, write, false, error))
        warn("dump not written: " + error + (why.empty() ? "" : ": " + why));
}

void write_text(const std::string& path, const std::string& text) {
    write_dump_file(path, [&](int fd) { return write_all(fd, text.data(), text.size()); });
}

}  // namespace

void write_dump(const std::string& name) {
    State& s = state();
    if (!s.settings.dump_dir) return;
    std::string base = *s.settings.dump_dir + "/" + name;
    display::Frame f = frame();
    std::string json = "{\"mode\": " + std::to_string(f.mode) +
                       ", \"time_ms\": " + std::to_string(now_ns() / 1'000'000);
    bool text_mode = f.mode != kModeGraphics;
    if (text_mode) {
        // The frame counts cursor cells from 0 and the JSON from 1, as crt::goto_xy does.
        json += ", \"cursor\": {\"x\": " + std::to_string(f.cursor.column + 1) +
                ", \"y\": " + std::to_string(f.cursor.row + 1) +
                ", \"visible\": " + (f.cursor.visible() ? "true" : "false") +
                ", \"start\": " + std::to_string(f.cursor.start) +
                ", \"end\": " + std::to_string(f.cursor.end) + "},\n  \"text\": [" +
                quoted_text_lines(f.text) + "],\n  \"attr\": [";
        static const char hex[] = "0123456789abcdef";
        for (int row = 0; row < kScreenRows; ++row) {
            json += row ? ",\n    \"" : "\n    \"";
            for (int col = 0; col < kScreenColumns; ++col) {
                // The odd byte of the cell is its attribute, written as two hex digits, high half
                // first: 1Fh becomes "1f".
                uint8_t a = f.text[(row * kScreenColumns + col) * 2 + 1];
                json += hex[a >> 4];
                json += hex[a & 15];
            }
            json += '"';
        }
        json += "]";
    } else {
        json += ",\n  \"palette\": [";
        for (int i = 0; i < 256; ++i) {
            const DacEntry& e = f.dac[i];
            json += (i ? ", [" : "[") + std::to_string(e[0]) + ", " + std::to_string(e[1]) + ", " +
                    std::to_string(e[2]) + "]";
        }
        json +=
            "],\n  \"pointer\": {\"shown\": " + std::string(f.pointer.shown ? "true" : "false") +
            ", \"x\": " + std::to_string(f.pointer.x) + ", \"y\": " + std::to_string(f.pointer.y) +
            "}";
    }
    json += "}\n";
    write_text(base + ".json", json);
    if (text_mode) {
        write_text(base + ".txt", text_screen_utf8(f.text));
    } else {
        PngPicture pic{kGraphicsWidth, kGraphicsHeight, f.pixels, f.dac};
        // write_png closes what it is given: it gets a copy of the descriptor.
        std::string why;
        // The original descriptor must stay open, since replace_host_file still calls fchmod and
        // close on it. Both the lambda and write_dump_file refer to the same `why`, so a reason
        // stored during the write is there when the warning is built.
        write_dump_file(
            base + ".png", [&](int fd) { return write_png(dup(fd), pic, why); }, why);
    }
}

}  // namespace pc::machine
