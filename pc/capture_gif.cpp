// Animated GIF captures (GIF89a), written here: one encoder for every build.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "pc/capture_encoders.h"
#include "pc/clock.h"
#include "pc/gif_lzw.h"
#include "pc/video.h"

namespace pc::capture {

namespace {

using display::Picture;

constexpr int64_t kHundredthsPerSecond = 100;
constexpr int kNoTransparent = -1;

// Blocks of the file.
constexpr uint8_t kExtension = 0x21, kImage = 0x2C, kTrailer = 0x3B;
constexpr uint8_t kGraphicControl = 0xF9, kApplication = 0xFF;
constexpr uint8_t kTableOf256 = 0x80 | 7;  // a colour table follows, of 2^(7+1) entries
constexpr uint8_t kDoNotDispose = 1 << 2;  // the frame stays as the next one's canvas
constexpr uint8_t kHasTransparent = 1;

// 24-bit colour of each palette entry, for comparing what is seen.
std::array<uint32_t, 256> colours_of(const Picture& p) {
    std::array<uint32_t, 256> c{};
    for (int i = 0; i < 256; ++i)
        c[i] = uint32_t(p.palette[i][0]) << 16 | uint32_t(p.palette[i][1]) << 8 | p.palette[i][2];
    return c;
}

void put16(std::vector<uint8_t>& out, uint64_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put_table(std::vector<uint8_t>& out, const std::array<DacEntry, 256>& palette) {
    for (const DacEntry& e : palette)
        for (uint8_t c : e) out.push_back(widen_dac(c));
}

class GifEncoder final : public Encoder {
  public:
    GifEncoder(int fd, int width, int height, bool browser_delays)
        : fd_(fd), width_(width), height_(height), browser_delays_(browser_delays) {}

    bool frame(const Picture& picture, uint64_t refreshes) override;
    bool finish() override;

  private:
    void start(const Picture& first);
    void image(const Picture& picture, uint64_t delay);
    bool flush();

    int fd_, width_, height_;
    bool browser_delays_;
    bool started_ = false;
    std::array<DacEntry, 256> global_{};
    Picture shown_;            // the picture on the GIF's canvas
    uint64_t refreshes_ = 0;   // refreshes of the frames given
    uint64_t written_cs_ = 0;  // hundredths of the frames written
    Picture held_;             // a frame left out so far (browser delays), for the end
    bool holding_ = false;
    std::vector<uint8_t> out_, indexes_;  // bytes to write; the pixels of a frame's box
};

bool GifEncoder::flush() {
    const uint8_t* p = out_.data();
    size_t size = out_.size();
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::string("cannot write the GIF: ") + std::strerror(n < 0 ? errno : ENOSPC);
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    out_.clear();
    return true;
}

void GifEncoder::start(const Picture& first) {
    started_ = true;
    global_ = first.palette;
    const char header[] = "GIF89a";
    out_.insert(out_.end(), header, header + 6);
    put16(out_, uint64_t(width_));
    put16(out_, uint64_t(height_));
    out_.push_back(kTableOf256 | 7 << 4);  // and 8 bits of colour resolution
    out_.push_back(0);                     // background: entry 0
    out_.push_back(0);                     // square pixels
    put_table(out_, global_);
    // Played in a loop, as pictures in documents are.
    const char loop[] = "NETSCAPE2.0";
    out_.insert(out_.end(), {kExtension, kApplication, 11});
    out_.insert(out_.end(), loop, loop + 11);
    out_.insert(out_.end(), {3, 1, 0, 0, 0});
    shown_.width = width_;
    shown_.height = height_;
    shown_.pixels.assign(size_t(width_) * height_, 0);
    shown_.palette = global_;
    // The canvas starts as something no frame shows, so the first frame is written whole.
    shown_.palette[0] = {0xFF, 0xFF, 0xFF};
}

// Hundredths of a second at the end of refresh `r`, rounded: delays that end there add up
// without drift.
uint64_t hundredths(uint64_t r) {
    return (r * kHundredthsPerSecond + kRefreshesPerSecond / 2) / kRefreshesPerSecond;
}

bool GifEncoder::frame(const Picture& picture, uint64_t refreshes) {
    if (!started_) start(picture);
    refreshes_ += refreshes;
    const uint64_t delay = hundredths(refreshes_) - written_cs_;
    if (browser_delays_ && delay < 2) {
        held_ = picture;
        holding_ = true;
        return true;
    }
    holding_ = false;
    written_cs_ += delay;
    image(picture, delay);
    return flush();
}

void GifEncoder::image(const Picture& picture, uint64_t delay) {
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
    int transparent = kNoTransparent;
    for (int i = 0; i < 256 && transparent == kNoTransparent; ++i)
        if (!used[i]) transparent = i;

    out_.insert(out_.end(), {kExtension, kGraphicControl, 4});
    out_.push_back(kDoNotDispose | (transparent != kNoTransparent ? kHasTransparent : 0));
    put16(out_, std::min<uint64_t>(delay, 65535));
    out_.push_back(transparent != kNoTransparent ? uint8_t(transparent) : 0);
    out_.push_back(0);

    const bool local = picture.palette != global_;
    out_.push_back(kImage);
    put16(out_, uint64_t(box.x));
    put16(out_, uint64_t(box.y));
    put16(out_, uint64_t(box.w));
    put16(out_, uint64_t(box.h));
    out_.push_back(local ? kTableOf256 : 0);
    if (local) put_table(out_, picture.palette);

    indexes_.resize(size_t(box.w) * box.h);
    uint8_t* to = indexes_.data();
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            const size_t i = size_t(y) * width_ + x;
            const uint8_t p = picture.pixels[i];
            *to++ = transparent != kNoTransparent && now[p] == before[shown_.pixels[i]]
                        ? uint8_t(transparent)
                        : p;
        }
    append_lzw(indexes_, out_);
    shown_.pixels = picture.pixels;
    shown_.palette = picture.palette;
}

bool GifEncoder::finish() {
    if (!started_) return true;
    // The last picture is shown, however short its time.
    if (holding_) image(held_, std::max<uint64_t>(2, hundredths(refreshes_) - written_cs_));
    out_.push_back(kTrailer);
    return flush();
}

}  // namespace

std::unique_ptr<Encoder> gif_encoder(int fd, int width, int height, bool browser_delays) {
    return std::make_unique<GifEncoder>(fd, width, height, browser_delays);
}

}  // namespace pc::capture
