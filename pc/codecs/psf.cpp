/*
 * Finds a console font among the configured paths, reads it, plain or gzipped, and turns it into
 * 256 glyphs in code page 437 order. The file is first parsed into bitmaps plus, for each glyph,
 * the characters it draws; that list is then turned round to find a glyph by character. Failures
 * travel up as text: the inner functions fill `error`, and the last one wraps it in a Result with
 * the path.
 */
#include "pc/psf.h"

#include <zlib.h>

#include <filesystem>
#include <sstream>
#include <unordered_map>

#include "pc/cp437.h"

namespace pc::display {

namespace {

constexpr uint8_t kMagic0 = 0x36, kMagic1 = 0x04;
constexpr uint8_t kMode512 = 0x01, kModeHasTable = 0x02, kModeSequences = 0x04;
constexpr uint16_t kSeparator = 0xFFFF, kSequenceStart = 0xFFFE;
constexpr size_t kMaxFileBytes = 1 << 20;  // real console fonts are a few kilobytes

// The whole file, gunzipped when compressed (zlib reads plain files as they are).
std::optional<std::vector<uint8_t>> read_all(const std::string& path, std::string& error) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    uint8_t chunk[4096];
    int n;
    // The size is tested before each append, so a small file that inflates without end stops at
    // most one chunk past the limit, and the check below then refuses it.
    while ((n = gzread(file, chunk, sizeof chunk)) > 0 && data.size() <= kMaxFileBytes)
        data.insert(data.end(), chunk, chunk + n);
    int status;
    const char* message = gzerror(file, &status);
    gzclose(file);
    if (n < 0 || (status != Z_OK && status != Z_STREAM_END)) {
        error = path + ": " + message;
        return std::nullopt;
    }
    if (data.size() > kMaxFileBytes) {
        error = path + " is too large for a console font";
        return std::nullopt;
    }
    return data;
}

}  // namespace

std::vector<std::string> console_font_paths() {
    std::vector<std::string> paths;
    std::istringstream list(PC_CONSOLE_FONTS);  // the paths, joined by ':' at configure time
    for (std::string path; std::getline(list, path, ':');) paths.push_back(path);
    return paths;
}

// When no listed file exists the first path is still returned, so that the failure to open it
// names a place to look.
std::string console_font_path() {
    const std::vector<std::string> paths = console_font_paths();
    for (const std::string& path : paths) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return paths.front();
}

// After a 4-byte header (two magic bytes, mode, height) come the bitmaps, one byte a row: 256
// glyphs of 16 rows take 4096 bytes, so such a file has at least 4100. Without a Unicode table the
// character lists stay empty.
std::optional<PsfFont> load_psf(const std::string& path, std::string& error) {
    auto data = read_all(path, error);
    if (!data) return std::nullopt;
    const std::vector<uint8_t>& d = *data;
    if (d.size() < 4 || d[0] != kMagic0 || d[1] != kMagic1) {
        error = path + " is not a PSF version 1 font";
        return std::nullopt;
    }
    const uint8_t mode = d[2];
    PsfFont font;
    font.height = d[3];
    const size_t count = (mode & kMode512) ? 512 : 256;
    const size_t glyph_bytes = count * font.height;
    if (font.height == 0 || d.size() < 4 + glyph_bytes) {
        error = path + " is cut short";
        return std::nullopt;
    }
    font.glyphs.assign(d.begin() + 4, d.begin() + 4 + glyph_bytes);
    font.unicode.resize(count);
    if (mode & (kModeHasTable | kModeSequences)) {
        // Per glyph: 16-bit characters up to 0xFFFF; a 0xFFFE starts sequences (several
        // characters drawn as one glyph), which a single-character lookup does not need.
        size_t glyph = 0, pos = 4 + glyph_bytes;
        bool in_sequence = false;
        for (; glyph < count && pos + 1 < d.size(); pos += 2) {
            // Low byte first: 0x41 0x00 is the character 0x0041.
            const uint16_t v = static_cast<uint16_t>(d[pos] | d[pos + 1] << 8);
            if (v == kSeparator) {
                ++glyph;
                in_sequence = false;
            } else if (v == kSequenceStart) {
                in_sequence = true;
            } else if (!in_sequence) {
                font.unicode[glyph].push_back(v);
            }
        }
        // Each glyph's list needs its own 0xFFFF, even an empty one, so a lower count means the
        // data ran out early.
        if (glyph < count) {
            error = path + ": its Unicode table is cut short";
            return std::nullopt;
        }
    }
    return font;
}

Cp437Font cp437_glyphs(const PsfFont& font) {
    std::unordered_map<char32_t, int> glyph_of;
    // Counted downwards so that the lowest glyph wins when several claim the same character.
    for (int g = font.glyph_count() - 1; g >= 0; --g)
        for (char32_t c : font.unicode[g]) glyph_of[c] = g;
    Cp437Font out{};
    for (int code = 0; code < 256; ++code) {
        auto it = glyph_of.find(cp437_to_unicode(static_cast<uint8_t>(code)));
        // A character that no glyph claims falls back to the glyph at the code's own position,
        // which also serves fonts without a table; beyond the last glyph it stays blank.
        const int g = it != glyph_of.end() ? it->second : code < font.glyph_count() ? code : -1;
        if (g < 0 || font.height != 16) continue;
        for (int row = 0; row < 16; ++row) out[code][row] = font.glyphs[g * 16 + row];
    }
    return out;
}

Result<Cp437Font> load_vga_font() {
    std::string why;
    const std::string path = console_font_path();
    auto font = load_psf(path, why);
    if (!font) return Error{"the VGA font " + path + " (Debian package console-data): " + why};
    // Checked here because cp437_glyphs would return only blank glyphs for another height.
    if (font->height != 16) return Error{path + " is not an 8x16 font"};
    return cp437_glyphs(*font);
}

}  // namespace pc::display
