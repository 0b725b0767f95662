// Writes PNG pictures: 8-bit indexed (the dumps' and the screenshots' format), or true colour
// (a screenshot filtered by area).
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
    // When set, a true-colour picture instead: width * height pixels 0xXXRRGGBB, row by row
    // (`pixels` and `palette` unused).
    const uint32_t* rgb = nullptr;
};

// Writes `picture` through `fd` and closes it; false, with the reason in `error`, when it
// cannot.
bool write_png(int fd, const PngPicture& picture, std::string& error);

// The PNG file at `path` as 8-bit RGBA rows (`width` * `height` * 4 bytes); false when it
// cannot be read.
bool read_png_rgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace pc
