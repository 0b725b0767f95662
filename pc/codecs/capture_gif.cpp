// Animated GIF captures through giflib.
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "pc/capture_encoders.h"
#include "pc/clock.h"
#include "pc/png.h"

namespace pc::capture {

namespace {

using display::Picture;

constexpr int64_t kHundredthsPerSecond = 100;

// 24-bit colour of each palette entry, for comparing what is seen.
std::array<uint32_t, 256> colours_of(const Picture& p) {
    std::array<uint32_t, 256> c{};
    for (int i = 0; i < 256; ++i)
        c[i] = uint32_t(p.palette[i][0]) << 16 | uint32_t(p.palette[i][1]) << 8 | p.palette[i][2];
    return c;
}

class GifEncoder final : public Encoder {
  public:
    GifEncoder(int fd, int width, int height, bool browser_delays)
        : fd_(fd), width_(width), height_(height), browser_delays_(browser_delays) {}
    ~GifEncoder() override {
        if (gif_) EGifCloseFile(gif_, nullptr);
    }

    bool frame(const Picture& picture, uint64_t refreshes) override;
    bool finish() override;

  private:
    bool start(const Picture& first);
    bool write(const Picture& picture, uint64_t delay);
    bool fail(const char* what, int code);

    int fd_, width_, height_;
    bool browser_delays_;
    GifFileType* gif_ = nullptr;
    std::array<DacEntry, 256> global_{};
    Picture shown_;            // the picture on the GIF's canvas
    uint64_t refreshes_ = 0;   // refreshes of the frames given
    uint64_t written_cs_ = 0;  // hundredths of the frames written
    Picture held_;             // a frame left out so far (browser delays), for the end
    bool holding_ = false;
    std::vector<uint8_t> line_;
};

bool GifEncoder::fail(const char* what, int code) {
    error = std::string("cannot write the GIF (") + what + "): " + GifErrorString(code);
    return false;
}

ColorMapObject* colour_map(const std::array<DacEntry, 256>& palette) {
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {widen_dac(palette[i][0]), widen_dac(palette[i][1]), widen_dac(palette[i][2])};
    return GifMakeMapObject(256, colours);
}

bool GifEncoder::start(const Picture& first) {
    // giflib closes what it is given; the capture keeps its own descriptor.
    int code = 0;
    int fd = dup(fd_);
    gif_ = fd >= 0 ? EGifOpenFileHandle(fd, &code) : nullptr;
    if (!gif_) {
        if (fd >= 0) close(fd);
        return fail("open", code);
    }
    EGifSetGifVersion(gif_, true);
    global_ = first.palette;
    ColorMapObject* map = colour_map(global_);
    const int put = EGifPutScreenDesc(gif_, width_, height_, 8, 0, map);
    GifFreeMapObject(map);
    if (put != GIF_OK) return fail("screen", gif_->Error);
    // Played in a loop, as pictures in documents are.
    const unsigned char loop[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
        EGifPutExtensionBlock(gif_, 3, loop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK)
        return fail("loop", gif_->Error);
    shown_.width = width_;
    shown_.height = height_;
    shown_.pixels.assign(size_t(width_) * height_, 0);
    shown_.palette = global_;
    // The canvas starts as something no frame shows, so the first frame is written whole.
    shown_.palette[0] = {0xFF, 0xFF, 0xFF};
    return true;
}

// Hundredths of a second at the end of refresh `r`, rounded: delays that end there add up
// without drift.
uint64_t hundredths(uint64_t r) {
    return (r * kHundredthsPerSecond + kRefreshesPerSecond / 2) / kRefreshesPerSecond;
}

bool GifEncoder::frame(const Picture& picture, uint64_t refreshes) {
    if (!gif_ && !start(picture)) return false;
    refreshes_ += refreshes;
    const uint64_t delay = hundredths(refreshes_) - written_cs_;
    if (browser_delays_ && delay < 2) {
        held_ = picture;
        holding_ = true;
        return true;
    }
    holding_ = false;
    written_cs_ += delay;
    return write(picture, delay);
}

bool GifEncoder::write(const Picture& picture, uint64_t delay) {
    Box box = changed_box(shown_, picture);
    if (box.empty()) box = {0, 0, 1, 1};  // a frame that only lengthens the one before
    const auto now = colours_of(picture), before = colours_of(shown_);

    // Pixels of the box that keep their colour become transparent (the canvas shows through),
    // when an index is free for it: long runs of it compress far better than the picture.
    std::array<bool, 256> used{};
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            const size_t i = size_t(y) * width_ + x;
            if (now[picture.pixels[i]] != before[shown_.pixels[i]]) used[picture.pixels[i]] = true;
        }
    int transparent = NO_TRANSPARENT_COLOR;
    for (int i = 0; i < 256 && transparent == NO_TRANSPARENT_COLOR; ++i)
        if (!used[i]) transparent = i;

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = static_cast<int>(std::min<uint64_t>(delay, 65535));
    gcb.TransparentColor = transparent;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK)
        return fail("delay", gif_->Error);

    ColorMapObject* local = picture.palette == global_ ? nullptr : colour_map(picture.palette);
    const int put = EGifPutImageDesc(gif_, box.x, box.y, box.w, box.h, false, local);
    if (local) GifFreeMapObject(local);
    if (put != GIF_OK) return fail("frame", gif_->Error);
    line_.resize(size_t(box.w));
    for (int y = box.y; y < box.y + box.h; ++y) {
        for (int x = 0; x < box.w; ++x) {
            const size_t i = size_t(y) * width_ + box.x + x;
            const uint8_t p = picture.pixels[i];
            line_[x] = transparent != NO_TRANSPARENT_COLOR && now[p] == before[shown_.pixels[i]]
                           ? uint8_t(transparent)
                           : p;
        }
        if (EGifPutLine(gif_, line_.data(), box.w) != GIF_OK) return fail("pixels", gif_->Error);
    }
    // giflib keeps its copy of a local palette, and loses it when the next frame has none.
    if (gif_->Image.ColorMap) {
        GifFreeMapObject(gif_->Image.ColorMap);
        gif_->Image.ColorMap = nullptr;
    }
    shown_.pixels = picture.pixels;
    shown_.palette = picture.palette;
    return true;
}

bool GifEncoder::finish() {
    if (!gif_) return true;
    // The last picture is shown, however short its time.
    if (holding_ && !write(held_, std::max<uint64_t>(2, hundredths(refreshes_) - written_cs_)))
        return false;
    int code = 0;
    const int closed = EGifCloseFile(gif_, &code);
    gif_ = nullptr;
    return closed == GIF_OK || fail("end", code);
}

}  // namespace

std::unique_ptr<Encoder> gif_encoder(int fd, int width, int height, bool browser_delays) {
    return std::make_unique<GifEncoder>(fd, width, height, browser_delays);
}

}  // namespace pc::capture
