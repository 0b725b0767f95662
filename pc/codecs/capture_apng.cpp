// Animated PNG captures: the APNG chunks (acTL, fcTL, fdAT) written here over zlib, as
// Debian's libpng does not write them.
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "pc/capture_encoders.h"
#include "pc/clock.h"
#include "pc/png.h"

namespace pc::capture {

namespace {

using display::Picture;

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Where acTL's frame count sits: after the signature, IHDR (25 bytes) and acTL's own header.
constexpr off_t kFrameCountAt = 8 + 25 + 8;

// PNG numbers have their high byte first, the reverse of GIF's: 300 goes out as 0, 0, 1, 44.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// Writes each frame to the descriptor as it comes and keeps only the last picture, to find what
// changed. The descriptor belongs to the capture, which closes it after finish().
class ApngEncoder final : public Encoder {
  public:
    ApngEncoder(int fd, int width, int height) : fd_(fd), width_(width), height_(height) {}
    bool frame(const Picture& picture, uint64_t refreshes) override;
    bool finish() override;

  private:
    bool chunk(const char type[4], const std::vector<uint8_t>& data);
    bool write_all(const void* data, size_t size);
    bool fail(const std::string& what);

    int fd_, width_, height_;
    bool started_ = false;
    // `sequence_` numbers the fcTL and fdAT chunks in one series, while IDAT has no number: the
    // first frame uses 0, the second 1 and 2, the third 3 and 4. It therefore runs ahead of
    // `frames_`.
    uint32_t frames_ = 0, sequence_ = 0;
    Picture shown_;
    std::vector<uint8_t> raw_, packed_;
};

// Returns false so that callers can record the reason and give up in one statement.
bool ApngEncoder::fail(const std::string& what) {
    error = "cannot write the PNG: " + what;
    return false;
}

// write may take only part of the data or be interrupted by a signal, so it is repeated from where
// it stopped.
bool ApngEncoder::write_all(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(std::strerror(errno));
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool ApngEncoder::chunk(const char type[4], const std::vector<uint8_t>& data) {
    std::vector<uint8_t> head;
    // The length counts the data alone, without the type or the checksum.
    put32(head, uint32_t(data.size()));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, data.data(), uInt(data.size()));
    std::vector<uint8_t> tail;
    put32(tail, uint32_t(crc));
    return write_all(head.data(), head.size()) && write_all(data.data(), data.size()) &&
           write_all(tail.data(), tail.size());
}

bool ApngEncoder::frame(const Picture& picture, uint64_t refreshes) {
    if (!started_) {
        started_ = true;
        std::vector<uint8_t> ihdr;
        put32(ihdr, uint32_t(width_));
        put32(ihdr, uint32_t(height_));
        ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
        std::vector<uint8_t> actl;
        put32(actl, 0);  // the frame count, filled in at the end
        put32(actl, 0);  // played in a loop
        if (!write_all(kSignature, sizeof kSignature) || !chunk("IHDR", ihdr) ||
            !chunk("acTL", actl))
            return false;
        shown_.width = width_;
        shown_.height = height_;
        shown_.pixels.assign(size_t(width_) * height_, 0);
        shown_.palette[0] = {0xFF, 0xFF, 0xFF};  // no frame shows it: the first is whole
    }
    // The first frame goes into IDAT, which has to cover the whole size given in IHDR; later ones
    // carry just the box that changed.
    Box box = frames_ == 0 ? Box{0, 0, width_, height_} : changed_box(shown_, picture);
    // A frame may not have zero size, so one pixel is written again to carry the delay.
    if (box.empty()) box = {0, 0, 1, 1};

    std::vector<uint8_t> fctl;
    put32(fctl, sequence_++);
    put32(fctl, uint32_t(box.w));
    put32(fctl, uint32_t(box.h));
    put32(fctl, uint32_t(box.x));
    put32(fctl, uint32_t(box.y));
    // The delay is a fraction of a second, refreshes over kRefreshesPerSecond, so it needs none of
    // the rounding to hundredths that GIF does. The field has 16 bits, hence the limit.
    put16(fctl, uint16_t(std::min<uint64_t>(refreshes, 65535)));
    put16(fctl, static_cast<uint16_t>(kRefreshesPerSecond));
    // The canvas keeps each frame, which is what lets `shown_` stand for it when the next box is
    // worked out.
    fctl.push_back(0);  // dispose: none
    fctl.push_back(0);  // blend: source
    if (!chunk("fcTL", fctl)) return false;

    // Rows of the box, each with filter type 0, then deflated.
    raw_.clear();
    // Each row takes one filter byte and three bytes a pixel: a box 10 wide and 4 high makes 4 *
    // 31 = 124 bytes.
    for (int y = box.y; y < box.y + box.h; ++y) {
        raw_.push_back(0);
        const uint8_t* row = &picture.pixels[size_t(y) * width_ + box.x];
        for (int x = 0; x < box.w; ++x)
            for (uint8_t c : picture.palette[row[x]]) raw_.push_back(widen_dac(c));
    }
    // compress2 reads `packed_size` as the room available and sets it to the bytes used, so the
    // vector starts at the worst case and is cut down afterwards.
    uLongf packed_size = compressBound(uLong(raw_.size()));
    std::vector<uint8_t> data;
    // In fdAT the sequence number precedes the compressed data, so `at` is 4 there and 0 for IDAT.
    if (frames_ > 0) put32(data, sequence_++);
    const size_t at = data.size();
    data.resize(at + packed_size);
    if (compress2(&data[at], &packed_size, raw_.data(), uLong(raw_.size()), 6) != Z_OK)
        return fail("compression failed");
    data.resize(at + packed_size);
    if (!chunk(frames_ == 0 ? "IDAT" : "fdAT", data)) return false;
    // Counted only once its data is written, as finish() puts this number in the file.
    ++frames_;
    shown_.pixels = picture.pixels;
    // The palette goes with the pixels, because changed_box() looks up colours through it.
    shown_.palette = picture.palette;
    return true;
}

bool ApngEncoder::finish() {
    if (!started_) return true;
    if (!chunk("IEND", {})) return false;
    // The frame count, and acTL's checksum over it.
    std::vector<uint8_t> actl;
    put32(actl, frames_);
    put32(actl, 0);
    // The chunk's type is already in the file and is not written again, but its checksum covers
    // it, so it goes in first.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>("acTL"), 4);
    crc = crc32(crc, actl.data(), uInt(actl.size()));
    put32(actl, uint32_t(crc));
    // Overwrites 12 bytes in place: the frame count, the loop count and the checksum. pwrite
    // leaves the file position alone.
    if (pwrite(fd_, actl.data(), actl.size(), kFrameCountAt) != ssize_t(actl.size()))
        return fail(std::strerror(errno));
    return true;
}

}  // namespace

// `fd` must be an empty file that allows seeking, since finish() returns to a fixed offset from
// its start.
std::unique_ptr<Encoder> apng_encoder(int fd, int width, int height) {
    return std::make_unique<ApngEncoder>(fd, width, height);
}

}  // namespace pc::capture
