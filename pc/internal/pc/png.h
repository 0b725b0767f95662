// Writes 8-bit indexed PNG pictures (the dumps' and the screenshots' format).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/video.h"

namespace pc {

struct PngPicture {
    int width = 0, height = 0;
    const uint8_t* pixels = nullptr;    // width * height palette indexes, row by row
    const DacEntry* palette = nullptr;  // 256 entries, 6-bit components
    // Pixel aspect for a pHYs chunk (horizontal : vertical), or 0 for none.
    uint32_t aspect_x = 0, aspect_y = 0;
};

// Writes `picture` through `fd` and closes it; false, with the reason in `error`, when it
// cannot.
bool write_png(int fd, const PngPicture& picture, std::string& error);

// The PNG file at `path` as 8-bit RGBA rows (`width` * `height` * 4 bytes); false when it
// cannot be read.
bool read_png_rgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace pc
