// The GIF image data: read back by a decoder of this test's own, as a GIF reader reads it.
#include "pc/gif_lzw.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct Decoded {
    std::vector<uint8_t> pixels;
    int clears = 0;
    std::string fault;  // empty when the data is well formed
};

Decoded failed(std::string why) {
    Decoded d;
    d.fault = std::move(why);
    return d;
}

// Reads image data as a GIF reader does: sub-blocks joined, codes taken from the low bit up,
// one string added for every code after the first since a clear, codes one bit wider as soon as
// the next string to add needs it, up to 12 bits.
Decoded decode(const std::vector<uint8_t>& data) {
    Decoded d;
    if (data.empty() || data[0] != 8) return failed("minimum code size is not 8");
    std::vector<uint8_t> bytes;
    size_t at = 1;
    for (;;) {
        if (at >= data.size()) return failed("sub-blocks run past the end");
        const size_t n = data[at++];
        if (n == 0) break;
        if (at + n > data.size()) return failed("a sub-block runs past the end");
        bytes.insert(bytes.end(), data.begin() + long(at), data.begin() + long(at + n));
        at += n;
    }
    if (at != data.size()) return failed("bytes after the terminator");

    std::vector<std::vector<uint8_t>> table;
    auto reset = [&] {
        table.assign(258, {});
        for (int i = 0; i < 256; ++i) table[i] = {uint8_t(i)};
    };
    reset();
    int width = 9;
    size_t bit = 0;
    int previous = -1;
    bool first = true;
    for (;;) {
        if (bit + size_t(width) > bytes.size() * 8) return failed("no end code");
        int code = 0;
        for (int b = 0; b < width; ++b, ++bit) code |= (bytes[bit / 8] >> (bit % 8) & 1) << b;
        if (first && code != 256) return failed("does not start with a clear code");
        first = false;
        if (code == 256) {
            reset();
            width = 9;
            previous = -1;
            ++d.clears;
            continue;
        }
        if (code == 257) break;
        std::vector<uint8_t> string;
        if (code < int(table.size()) && !table[size_t(code)].empty()) {
            string = table[size_t(code)];
        } else if (code == int(table.size()) && previous >= 0) {
            string = table[size_t(previous)];
            string.push_back(string[0]);
        } else {
            return failed("code " + std::to_string(code) + " not in the table");
        }
        if (previous >= 0 && table.size() < 4096) {
            std::vector<uint8_t> added = table[size_t(previous)];
            added.push_back(string[0]);
            table.push_back(added);
        }
        if (table.size() == (1u << width) && width < 12) ++width;
        d.pixels.insert(d.pixels.end(), string.begin(), string.end());
        previous = code;
    }
    // What is left of the last byte is padding.
    if ((bytes.size() * 8 - bit) >= 8) return failed("bytes after the end code");
    return d;
}

std::vector<uint8_t> noise(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> v(n);
    for (auto& p : v) p = uint8_t(random());
    return v;
}

std::vector<uint8_t> encoded(const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> out;
    pc::capture::append_lzw(pixels, out);
    return out;
}

TEST(GifLzw, PicturesComeBackAsTheyWere) {
    std::vector<uint8_t> stripes(64000);
    for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = uint8_t(i / 320 % 7);
    std::vector<uint8_t> ramp(288000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i % 720 / 9);
    const struct {
        const char* name;
        std::vector<uint8_t> pixels;
        bool overflows;  // the table fills up, and clears follow the one the data starts with
    } cases[] = {
        {"nothing", {}, false},
        {"one pixel", {200}, false},
        {"one colour", std::vector<uint8_t>(64000, 7), false},
        {"all 255s", std::vector<uint8_t>(288000, 255), false},
        {"stripes of a mode 13h screen", stripes, false},
        {"text-wide ramp, its rows too many strings for one table", ramp, true},
        // Nearly every pair of noise is new: the table's 4096 codes run out within a few
        // thousand pixels, and again after every clear.
        {"noise", noise(64000, 1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> data = encoded(c.pixels);
        const Decoded d = decode(data);
        ASSERT_EQ(d.fault, "");
        EXPECT_EQ(d.pixels, c.pixels);
        EXPECT_EQ(d.clears > 1, c.overflows) << d.clears << " clears";
    }
}

// Every length up to past the table's first overflow: the end code comes at every point of the
// widening from 9 to 12 bits and of the clear, where the reader's width is one code behind.
TEST(GifLzw, EveryLengthEndsWhereTheReaderExpects) {
    const std::vector<uint8_t> all = noise(4600, 2);
    for (size_t n = 0; n <= all.size(); ++n) {
        const std::vector<uint8_t> pixels(all.begin(), all.begin() + long(n));
        const Decoded d = decode(encoded(pixels));
        ASSERT_EQ(d.fault, "") << n << " pixels";
        ASSERT_EQ(d.pixels, pixels) << n << " pixels";
    }
}

TEST(GifLzw, AppendsAfterWhatIsThere) {
    std::vector<uint8_t> out = {1, 2, 3};
    pc::capture::append_lzw(std::vector<uint8_t>(10, 4), out);
    ASSERT_GT(out.size(), 3u);
    EXPECT_EQ((std::vector<uint8_t>(out.begin(), out.begin() + 3)),
              (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(decode(std::vector<uint8_t>(out.begin() + 3, out.end())).pixels,
              std::vector<uint8_t>(10, 4));
}

}  // namespace
