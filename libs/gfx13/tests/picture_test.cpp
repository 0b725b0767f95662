// Loading a picture file: palette records, pixel rows, and the stops for missing records.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "pc/video.h"

namespace gfx13::testing {
namespace {

namespace fs = std::filesystem;

// A picture of `records` records: red k = k % 64, green (k + 1) % 64, blue (k + 2) % 64; row y
// holds (x + y) % 256.
std::string picture(int records) {
    std::string data;
    for (int r = 0; r < records; ++r) {
        for (int b = 0; b < 320; ++b) {
            data += static_cast<char>(r < 3 ? (b + r) % 64 : (b + r - 3) % 256);
        }
    }
    return data;
}

// Runs each test in a folder of its own, the machine's current directory.
class PictureTest : public GraphicsTest {
  protected:
    static void write(const std::string& name, const std::string& data) {
        std::ofstream(name, std::ios::binary) << data;
    }

  private:
    pc::testing::ScratchFolder folder_;
};

TEST_F(PictureTest, LoadsRowsAndEntries1To255) {
    write("sky.pic", picture(204) + "and whatever follows");
    Palette pal;
    pal.fill(99);
    set_all_dac(5);
    load_picture("SKY.PIC", back_page, pal);  // DOS names match in any case
    for (int c = 0; c < 3; ++c) EXPECT_EQ(pal[c], 99) << "entry 0 keeps its value";
    for (int k = 1; k <= 255; ++k) {
        for (int c = 0; c < 3; ++c) ASSERT_EQ(pal[3 * k + c], (k + c) % 64) << k << "/" << c;
    }
    for (int i = 0; i < static_cast<int>(kPageBytes); ++i) {
        ASSERT_EQ(back()[i], (i % 320 + i / 320) % 256) << i;
    }
    EXPECT_EQ(pc::dac_register(1), (pc::DacEntry{5, 5, 5})) << "the DAC is not touched";
    EXPECT_TRUE(lit(kScreen).empty());
}

TEST_F(PictureTest, MissingOrShortFilesStop) {
    const struct {
        const char* what;
        int records;  // -1: no file
        int code;
    } cases[] = {{"no file", -1, 2},
                 {"empty", 0, 100},
                 {"palette only", 3, 100},
                 {"no 201st row", 203, 100}};
    for (const auto& c : cases) {
        if (c.records >= 0) write("STARS.PIC", picture(c.records) + std::string(319, 'x'));
        EXPECT_EXIT(
            {
                Palette pal{};
                load_picture("STARS.PIC", kScreen, pal);
            },
            ::testing::ExitedWithCode(c.code), "Runtime error " + std::to_string(c.code) + " at")
            << c.what;
        fs::remove("STARS.PIC");
    }
}

}  // namespace
}  // namespace gfx13::testing
