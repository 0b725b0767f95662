// F12 screenshots: their names and their 4:3 pixel shape.
#include "pc/window/capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using namespace pc::display;
namespace fs = std::filesystem;

// Binary mode keeps the PNG bytes as they are. A file that cannot be opened reads as an empty
// string.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The pHYs chunk's pixels per unit across and down, or {0, 0} when there is none.
std::pair<uint32_t, uint32_t> phys(const std::string& png) {
    const auto pos = png.find("pHYs");
    if (pos == std::string::npos) return {0, 0};
    // PNG stores numbers with the high byte first. The cast to uint8_t comes before widening,
    // since a negative char would otherwise spread its sign bits over the result.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
    };
    // `pos` is at the chunk's four-letter type, so the number across starts 4 bytes on and the one
    // down 8 bytes on.
    return {u32(pos + 4), u32(pos + 8)};
}

TEST(WindowCapture, NamesCarryTheTimeAndACounterOnAClash) {
    // std::tm counts years from 1900 and months from 0, so this is 9 January 2024, 07:05:03.
    // Counter 0 adds no suffix.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 9;
    t.tm_hour = 7;
    t.tm_min = 5;
    t.tm_sec = 3;
    EXPECT_EQ(screenshot_name(t, 0), "screenshot-20240109-070503.png");
    EXPECT_EQ(screenshot_name(t, 2), "screenshot-20240109-070503-2.png");
}

TEST(WindowCapture, NeverOverwritesAndMarksThePixelShape) {
    const fs::path dir = fs::temp_directory_path() / "window_capture_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    Picture graphics{320, 200, std::vector<uint8_t>(64000, 7), {}};
    Picture text{720, 400, std::vector<uint8_t>(288000, 1), {}};
    const std::time_t now = 1700000000;
    std::tm local{};
    // The names carry local time, so the expected ones are worked out from the same instant and
    // hold in any time zone.
    localtime_r(&now, &local);
    // Someone else's file already has the first name.
    std::ofstream(dir / screenshot_name(local, 0)) << "keep me";

    std::string error;
    // `true` asks for the raw format, which keeps the picture's own size and records the pixel
    // shape in pHYs. The fixed `now` makes all the names here compete, so the counter has to go
    // up.
    auto first = write_screenshot(graphics, "", dir.string(), now, true, error);
    ASSERT_TRUE(first) << error;
    auto second = write_screenshot(text, "", dir.string(), now, true, error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(*first, screenshot_name(local, 1));
    EXPECT_EQ(*second, screenshot_name(local, 2));
    EXPECT_EQ(read(dir / screenshot_name(local, 0)), "keep me");
    // 320x200 and 720x400 both fill a 4:3 picture: pixels 6:5 and 27:20 per unit.
    EXPECT_EQ(phys(read(dir / *first)), (std::pair<uint32_t, uint32_t>{6, 5}));
    // The ratio is width x 3 to height x 4: 960:800 is 6:5 for graphics, 2160:1600 is 27:20 for
    // text.
    EXPECT_EQ(phys(read(dir / *second)), (std::pair<uint32_t, uint32_t>{27, 20}));

    // A missing folder is an error that names the path.
    EXPECT_FALSE(write_screenshot(graphics, "", (dir / "missing").string(), now, true, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    fs::remove_all(dir);
}

TEST(WindowCapture, TheTextBesideAShotNeverReplacesAFile) {
    const fs::path dir = fs::temp_directory_path() / "window_capture_text_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::time_t now = 1700000000;
    std::tm local{};
    localtime_r(&now, &local);
    // The text file that would go with the n-th screenshot name.
    const auto beside = [&](int n) {
        return (dir / screenshot_name(local, n)).replace_extension(".txt");
    };
    // Someone else's text has the first name's, a folder the second's: the pair takes the third.
    std::ofstream(beside(0)) << "keep me";
    // A folder blocks a name as much as a file does.
    fs::create_directory(beside(1));

    std::string error;
    const auto name = write_screenshot(Picture{720, 400, std::vector<uint8_t>(288000, 1), {}},
                                       "A\n", dir.string(), now, true, error);
    ASSERT_TRUE(name) << error;
    // A name counts as free when both the picture and its text can have it. Names 0 and 1 have no
    // picture yet, but their .txt is taken.
    EXPECT_EQ(*name, screenshot_name(local, 2));
    EXPECT_EQ(read(beside(0)), "keep me");
    EXPECT_TRUE(fs::is_directory(beside(1)));
    // The names passed over must not leave a picture behind without its text.
    EXPECT_FALSE(fs::exists(dir / screenshot_name(local, 0)));
    EXPECT_FALSE(fs::exists(dir / screenshot_name(local, 1)));
    EXPECT_EQ(read(beside(2)), "A\n");
    fs::remove_all(dir);
}

TEST(WindowCapture, AnimationsTakeTheFirstFreeName) {
    const fs::path dir = fs::temp_directory_path() / "window_capture_animation_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::time_t now = 1700000000;
    const std::string first = free_capture_path(dir.string(), now);
    EXPECT_EQ(fs::path(first).parent_path(), dir);
    EXPECT_TRUE(fs::path(first).filename().string().starts_with("capture-")) << first;
    EXPECT_TRUE(first.ends_with(".gif")) << first;
    // free_capture_path picks a path, and the test creates the file itself so that the second call
    // meets a clash.
    std::ofstream(first) << "an earlier animation";
    const std::string second = free_capture_path(dir.string(), now);
    // Cuts off the four characters of ".gif" to put the counter before the extension.
    EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-1.gif");
    fs::remove_all(dir);
}

// By default a screenshot is the picture as shown, 4:3 with square pixels, and a text screen's
// text comes beside it.
TEST(WindowCapture, ScaledShotsAreFourToThreeWithTheTextBeside) {
    const fs::path dir = fs::temp_directory_path() / "window_capture_scaled_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    Picture graphics{320, 200, std::vector<uint8_t>(64000, 0), {}};
    graphics.pixels[199 * 320 + 319] = 9;  // the last pixel: a 5x6 block at the corner
    const Picture big = upscaled_4_3(graphics);
    EXPECT_EQ(big.width, 1600);
    EXPECT_EQ(big.height, 1200);
    // Each source pixel becomes 1600/320 = 5 columns by 1200/200 = 6 rows, so the last one covers
    // columns 1595 to 1599 and rows 1194 to 1199. This is its top left corner; the next two checks
    // look one row above and one column left of the block.
    EXPECT_EQ(big.pixels[1194 * 1600 + 1595], 9);
    EXPECT_EQ(big.pixels[1193 * 1600 + 1599], 0);
    EXPECT_EQ(big.pixels[1199 * 1600 + 1594], 0);
    const Picture text_big = upscaled_4_3(Picture{720, 400, std::vector<uint8_t>(288000, 1), {}});
    // Twice the 720 columns; 1440 x 3/4 gives the 1080 rows.
    EXPECT_EQ(text_big.width, 1440);
    EXPECT_EQ(text_big.height, 1080);

    std::string error;
    auto name = write_screenshot(graphics, "A \u2500\n", dir.string(), 1700000000, false, error);
    ASSERT_TRUE(name) << error;
    const std::string png = read(dir / *name);
    // Scaled pixels are square, so no pHYs chunk is written.
    EXPECT_EQ(phys(png), (std::pair<uint32_t, uint32_t>{0, 0}));
    // In a PNG the width is at byte 16 and the height at byte 20, after the signature and the IHDR
    // chunk's length and type. The explicit length 8 is needed because the literal contains zero
    // bytes.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x06\x40\0\0\x04\xb0", 8));  // 1600x1200
    // Byte 25 is the PNG colour type: 3 is indexed, 2 is true colour.
    EXPECT_EQ(png[25], 3);  // whole 5x6 blocks: indexed, as the dumps
    fs::path txt = dir / *name;
    txt.replace_extension(".txt");
    EXPECT_EQ(read(txt), "A \u2500\n");
    // Text is 2.7 rows a row at 4:3: filtered by area, in true colour.
    name = write_screenshot(Picture{720, 400, std::vector<uint8_t>(288000, 1), {}}, "",
                            dir.string(), 1700000000, false, error);
    ASSERT_TRUE(name) << error;
    const std::string text_png = read(dir / *name);
    EXPECT_EQ(text_png.substr(16, 8), std::string("\0\0\x05\xa0\0\0\x04\x38", 8));  // 1440x1080
    EXPECT_EQ(text_png[25], 2);
    fs::remove_all(dir);
}

}  // namespace

namespace {

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnv {
  public:
    // A null `value` removes the variable for the object's life, which differs from setting it to
    // an empty string.
    ScopedEnv(const char* name, const std::string* value) : name_(name) {
        // Copied into a string, because the pointer from getenv may not survive the setenv or
        // unsetenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // The pointer is kept, not the text, so the name must outlive the object, as a string literal
    // does.
    const char* name_;
    // Empty when the variable was not set before, and then the destructor removes it again.
    std::optional<std::string> old_;
};

// Shots go to the pictures folder the user has, never to the data folder the program runs in.
TEST(WindowCapture, ShotsGoToThePicturesFolderElseWhereTheUserStarted) {
    const fs::path root = fs::temp_directory_path() / "window_capture_folder_test";
    fs::remove_all(root);
    const fs::path home = root / "home", config = root / "config", started = root / "started";
    const fs::path named = root / "named pictures", data = root / "data";
    for (const fs::path& p : {home, config, started, named, data}) fs::create_directories(p);
    const fs::path old_cwd = fs::current_path();
    // The current folder becomes `data`, so the last case can tell that fallback from the others.
    fs::current_path(data);
    const std::string home_s = home, config_s = config, started_s = started;
    // Points the lookup at the test's own folders instead of the real user's.
    const ScopedEnv h("HOME", &home_s), c("XDG_CONFIG_HOME", &config_s);
    // The cases follow the order of preference: the chosen folder, the one named in the folders
    // file, ~/Pictures, where the user started, the current folder. A named folder that is gone
    // leads to the starting folder even though ~/Pictures exists.
    const struct {
        const char* what;
        std::string user_dirs;  // the folders file, "" for none
        bool home_pictures;     // ~/Pictures is there
        bool launched;          // the launcher said where the user started
        std::string chosen, want;
    } cases[] = {
        {"chosen", "", true, true, "/somewhere", "/somewhere"},
        {"named", "XDG_PICTURES_DIR=\"" + named.string() + "\"", true, true, "",
         named / "pc-suite"},
        {"named by $HOME", "XDG_PICTURES_DIR=\"$HOME/Pictures\"", true, true, "",
         home / "Pictures/pc-suite"},
        {"named but gone", "XDG_PICTURES_DIR=\"/no/such/folder\"", true, true, "", started},
        {"~/Pictures", "", true, true, "", home / "Pictures/pc-suite"},
        {"none, launched", "", false, true, "", started},
        {"none, run directly", "", false, false, "", data},
    };
    for (const auto& t : cases) {
        // Starts each case afresh, so a pc-suite folder made by an earlier one cannot satisfy the
        // check below.
        fs::remove_all(home / "Pictures");
        fs::remove_all(named / "pc-suite");
        if (t.home_pictures) fs::create_directory(home / "Pictures");
        fs::remove(config / "user-dirs.dirs");
        if (!t.user_dirs.empty()) std::ofstream(config / "user-dirs.dirs") << t.user_dirs << "\n";
        // Lives for one pass of the loop, so the next case starts with the variable as it was.
        const ScopedEnv s("PC_STARTED_IN", t.launched ? &started_s : nullptr);
        EXPECT_EQ(screenshot_folder(t.chosen), t.want) << t.what;
        // Leaves the cases that expect a pc-suite folder; the two fallbacks exist already, and the
        // chosen path is just passed through.
        if (t.chosen.empty() && t.want != started_s && t.want != data.string()) {
            EXPECT_TRUE(fs::is_directory(t.want)) << t.what;  // made when needed
        }
    }
    // Must come before the removal, as the current folder lies inside `root`, and later tests need
    // the old one back.
    fs::current_path(old_cwd);
    fs::remove_all(root);
}

// The ellipsis takes one column of the width. The text has 28 characters, so at 27 columns 26
// remain, 13 from each end. When the number left is odd the tail gets the extra one: 4 columns
// keep one character in front and two behind.
TEST(WindowCapture, ANoticeTooLongLosesItsMiddle) {
    const struct {
        std::string text;
        size_t columns;
        std::string want;
    } cases[] = {
        {"screenshot saved as /a/b.png", 40, "screenshot saved as /a/b.png"},
        {"screenshot saved as /a/b.png", 28, "screenshot saved as /a/b.png"},
        {"screenshot saved as /a/b.png", 27, "screenshot sa\u2026d as /a/b.png"},
        {"screenshot saved as /a/b.png", 11, "scree\u2026b.png"},
        {"abcdef", 1, "\u2026"},
        {"abcdef", 0, ""},
        // Characters, not bytes: "é" is one column and is never cut in two.
        {"é\u00e9\u00e9\u00e9\u00e9", 4, "\u00e9\u2026\u00e9\u00e9"},
    };
    for (const auto& c : cases) EXPECT_EQ(fit_notice(c.text, c.columns), c.want) << c.text;
}

}  // namespace
