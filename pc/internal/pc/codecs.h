// The codecs: the code that needs libpng, zlib or giflib (write_png and read_png_rgba of png.h,
// the encoders of capture_encoders.h, the console fonts of display/psf.h). A program has them
// from the module modules/pc_codecs.so beside it, loaded on first use, so that a start that
// writes no picture and reads no font loads none of the three; the tests and tools link them
// in (the target pc_codecs).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/capture_encoders.h"
#include "pc/display/psf.h"
#include "pc/png.h"

namespace pc::codecs {

// What the module exports, under the name in kTable: the calls a program forwards to it.
struct Table {
    bool (*write_png)(int fd, const PngPicture& picture, std::string& error);
    bool (*read_png_rgba)(const std::string& path, int& width, int& height,
                          std::vector<uint8_t>& rgba);
    std::unique_ptr<capture::Encoder> (*gif_encoder)(int fd, int width, int height,
                                                     bool browser_delays);
    std::unique_ptr<capture::Encoder> (*apng_encoder)(int fd, int width, int height);
    std::optional<display::Cp437Font> (*load_vga_font)(std::string& error);
};

constexpr const char* kModule = "pc_codecs.so";
constexpr const char* kTable = "pc_codecs";

}  // namespace pc::codecs
