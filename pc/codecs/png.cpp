/*
 * Writes a picture to an open descriptor as an 8-bit PNG, and reads a small PNG file back as RGBA
 * bytes. The writer takes packed 32-bit colours or palette indexes, sends the header chunks first
 * and then one row at a time. An error in libpng jumps back to the setjmp, where one block cleans
 * up for all the steps after it. The reader goes through libpng's simplified interface and shares
 * no state with the writer.
 */
#include "pc/png.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace pc {

// Takes over `fd`: it is closed on every return, by hand when fdopen fails and by fclose after
// that.
bool write_png(int fd, const PngPicture& picture, std::string& error) {
    FILE* out = fdopen(fd, "wb");
    if (!out) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    errno = 0;  // so that a failed write inside libpng leaves its reason
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        error = errno ? std::strerror(errno) : "libpng failed";
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, picture.width, picture.height, 8,
                 picture.rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!picture.rgb) {
        png_color colours[256];
        for (int i = 0; i < 256; ++i) {
            colours[i].red = widen_dac(picture.palette[i][0]);
            colours[i].green = widen_dac(picture.palette[i][1]);
            colours[i].blue = widen_dac(picture.palette[i][2]);
        }
        png_set_PLTE(png, info, colours, 256);
    }
    // The unit is left unknown, so the two numbers give only the shape of a pixel, not its size.
    if (picture.aspect_x && picture.aspect_y)
        png_set_pHYs(png, info, picture.aspect_x, picture.aspect_y, PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    std::vector<png_byte> row(picture.rgb ? size_t(picture.width) * 3 : 0);
    for (int y = 0; y < picture.height; ++y) {
        if (!picture.rgb) {
            png_write_row(png, const_cast<png_bytep>(picture.pixels + y * picture.width));
            continue;
        }
        const uint32_t* in = picture.rgb + size_t(y) * picture.width;
        for (int x = 0; x < picture.width; ++x) {
            // 0x00FF8040 becomes the bytes FF, 80, 40 on any host; the top byte is dropped.
            row[size_t(x) * 3] = png_byte(in[x] >> 16);
            row[size_t(x) * 3 + 1] = png_byte(in[x] >> 8);
            row[size_t(x) * 3 + 2] = png_byte(in[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a full disk may show only here.
    if (std::fclose(out) == 0) return true;
    error = std::strerror(errno);
    return false;
}

bool read_png_rgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // An icon, not a poster: anything larger is not what was asked for.
    if (image.width == 0 || image.height == 0 || image.width > 1024 || image.height > 1024) {
        png_image_free(&image);
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which reckons from it: at 4 bytes a pixel, 32x32 takes 4096.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    return true;
}

}  // namespace pc
