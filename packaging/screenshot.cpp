// Makes a program's screenshot for its metainfo from one of its own headless dumps: the screen
// drawn as the window draws it (text with the VGA font, mode 13h through the DAC, the mouse
// pointer when shown), scaled by area to WIDTH x WIDTH * 3 / 4 as the window shows it, written
// as an RGB PNG.
//
//   screenshot DUMP WIDTH OUTPUT
//
// DUMP is the dump's path without .json.
#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "pc/display/picture.h"
#include "pc/psf.h"
#include "pc/scale/area_scale.h"
#include "pc/video.h"

namespace {

using pc::display::Picture;
using pc::display::Snapshot;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "screenshot: %s\n", message.c_str());
    std::exit(1);
}

// The value of `"key":` in the dump's JSON, from its first character on.
std::string_view field(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) fail("the dump has no " + key);
    return std::string_view(json).substr(at + key.size() + 3);
}

// The strings of a JSON array of strings (the dumps escape only \" and \\).
std::vector<std::string> strings(std::string_view json) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < json.size() && json[i] != ']') {
        if (json[i++] != '"') continue;
        std::string s;
        while (i < json.size() && json[i] != '"') {
            if (json[i] == '\\') ++i;
            s += json[i++];
        }
        ++i;
        out.push_back(s);
    }
    return out;
}

// Decodes UTF-8 `s` into Unicode characters.
std::u32string decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (s[i + k] & 0x3F);
        out += c;
        i += n;
    }
    return out;
}

void read_text(const std::string& json, Snapshot& screen) {
    const std::vector<std::string> rows = strings(field(json, "text"));
    const std::vector<std::string> attrs = strings(field(json, "attr"));
    if (rows.size() != 25 || attrs.size() != 25) fail("the dump's text is not 25 rows");
    for (int y = 0; y < 25; ++y) {
        const std::u32string row = decode(rows[y]);
        for (int x = 0; x < 80 && x < static_cast<int>(row.size()); ++x) {
            const size_t cell = (y * 80 + x) * 2;
            screen.text[cell] = pc::unicode_to_cp437(row[x]).value_or(' ');
            screen.text[cell + 1] =
                static_cast<uint8_t>(std::stoi(attrs[y].substr(x * 2, 2), nullptr, 16));
        }
    }
    screen.cursor.start = 0x20;  // a screenshot shows no cursor
}

// The framebuffer bytes of a dump's 8-bit indexed PNG: its palette indexes, read untouched.
void read_pixels(const std::string& path, std::array<uint8_t, pc::display::kGraphicsBytes>& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) fail("cannot read " + path);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) fail(path + " is not a readable PNG");
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    if (png_get_image_width(png, info) != 320 || png_get_image_height(png, info) != 200 ||
        png_get_bit_depth(png, info) != 8 ||
        png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        fail(path + " is not a 320x200 8-bit indexed dump");
    }
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < 200; ++y) std::copy(rows[y], rows[y] + 320, out.begin() + y * 320);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
}

void read_graphics(const std::string& json, const std::string& png_path, Snapshot& screen) {
    // The palette is 256 [r, g, b] triples: the first 768 numbers after its key.
    const std::string_view palette = field(json, "palette");
    size_t at = 0;
    for (pc::DacEntry& entry : screen.dac) {
        for (uint8_t& component : entry) {
            at = palette.find_first_of("0123456789", at);
            if (at == std::string_view::npos) fail("the dump's palette is short");
            component = static_cast<uint8_t>(std::atoi(palette.data() + at));
            at = palette.find_first_not_of("0123456789", at);
        }
    }
    const std::string_view pointer = field(json, "pointer");
    const std::string_view shown = pointer.substr(0, pointer.find('}'));
    screen.pointer.shown = shown.find("true") != std::string_view::npos;
    const std::string place(shown);
    screen.pointer.x = static_cast<int16_t>(std::atoi(field(place, "x").data()));
    screen.pointer.y = static_cast<int16_t>(std::atoi(field(place, "y").data()));
    read_pixels(png_path, screen.pixels);
}

void write_screenshot(const Picture& picture, int width, const std::string& path) {
    const int height = width * 3 / 4;
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        const pc::DacEntry& c = picture.palette[size_t(i)];
        // RGBA bytes: red in the lowest byte.
        colours[i] = uint32_t(pc::widen_dac(c[2])) << 16 | uint32_t(pc::widen_dac(c[1])) << 8 |
                     pc::widen_dac(c[0]);
    }
    std::vector<uint32_t> rgba(size_t(width) * height);
    pc::display::AreaScaler().draw(picture, colours, width, height, rgba.data(), width);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        fail(path + ": " + image.message);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) fail("usage: screenshot DUMP WIDTH OUTPUT");
    const std::string dump = argv[1];
    const int width = std::atoi(argv[2]);
    if (width < 4 || width > 8192) fail("the width must be 4 to 8192 pixels");

    std::ifstream in(dump + ".json", std::ios::binary);
    if (!in) fail("cannot read " + dump + ".json");
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    Snapshot screen;
    screen.mode = static_cast<uint8_t>(std::atoi(field(json, "mode").data()));
    pc::display::Cp437Font font{};
    if (screen.is_text()) {
        read_text(json, screen);
        const auto vga = pc::display::load_vga_font();
        if (!vga) fail("drawing text needs " + vga.error());
        font = *vga;
    } else {
        read_graphics(json, dump + ".png", screen);
    }
    Picture picture;
    pc::display::render(screen, font, pc::display::Blink{}, true, picture);
    write_screenshot(picture, width, argv[3]);
    return 0;
}
