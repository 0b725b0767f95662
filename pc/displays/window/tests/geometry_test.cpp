// Where the window puts the 4:3 picture, and the pointer's way back.
#include "pc/window/geometry.h"

#include <gtest/gtest.h>

namespace {

using namespace pc::display;

// The smaller of the two limits sets the size, and the division rounds down. In 800x400 the height
// limits: 400 * 4 / 3 gives 533 across, and half of the 267 spare columns puts the left edge at
// 133. In 641x480 the one spare column stays on the right, a 1x1 window leaves a picture with no
// rows, and a window with no width gives the empty Rect.
TEST(WindowGeometry, PictureIsTheLargestCentred4To3) {
    const struct {
        int w, h;
        Rect r;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1920, 1080, {240, 0, 1440, 1080}},
        {800, 400, {133, 0, 533, 400}},
        {640, 1000, {0, 260, 640, 480}},
        {641, 480, {0, 0, 640, 480}},
        {1, 1, {0, 0, 1, 0}},
        {0, 480, {}},
    };
    for (const auto& c : cases) {
        const Rect r = picture_rect(c.w, c.h);
        EXPECT_EQ(r, c.r) << c.w << "x" << c.h << " gives " << r.x << "," << r.y << " " << r.w
                          << "x" << r.h;
    }
}

// The expected sizes, all but the last, stay within nine tenths of the desktop each way. 1080
// lines allow 972, so twice 640x480 fits, while 1024 lines allow 921 and get one and a half times.
// 1366x768 gets no such step: 691 is nine tenths of 768, and 921 is 4/3 of that. A 300x200 desktop
// still gets 320x240, larger than itself.
TEST(WindowGeometry, FirstSizeIsAMultipleThatFitsTheDesktop) {
    const struct {
        int w, h;
        Size s;
    } cases[] = {
        {1920, 1080, {1280, 960}}, {3840, 2160, {2560, 1920}}, {1280, 1024, {960, 720}},
        {800, 600, {720, 540}},    {1440, 1080, {1280, 960}},  {1366, 768, {921, 691}},
        {1067, 800, {960, 720}},   {300, 200, {320, 240}},
    };
    for (const auto& c : cases) EXPECT_EQ(initial_window_size(c.w, c.h), c.s) << c.w << "x" << c.h;
}

// Driver coordinates run 0 to 639 and 0 to 199 whatever the picture's size. Column 243 is 3 pixels
// in, and 3 * 640 / 1440 rounds down to 1, where 242 still gives 0. Outside the picture the point
// is clamped to the nearest edge and `inside` is false; 1680 is 240 + 1440, the first column past
// the right edge.
TEST(WindowGeometry, HostPointerMapsToDriverCoordinates) {
    const Rect picture{240, 0, 1440, 1080};  // a 1920x1080 window
    const struct {
        int x, y;
        int16_t dx, dy;
        bool inside;
    } cases[] = {
        {240, 0, 0, 0, true},       {1679, 1079, 639, 199, true},  {960, 540, 320, 100, true},
        {242, 5, 0, 0, true},       {243, 6, 1, 1, true},          {0, 540, 0, 100, false},
        {1919, -20, 639, 0, false}, {1680, 1080, 639, 199, false},
    };
    for (const auto& c : cases) {
        const DriverPoint p = driver_point(picture, c.x, c.y);
        EXPECT_EQ(p.x, c.dx) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.dy) << c.x << "," << c.y;
        EXPECT_EQ(p.inside, c.inside) << c.x << "," << c.y;
    }
}

// Integer scaling: whole factors only, the shape nearest 4:3, black borders around.
TEST(WindowGeometry, IntegerScalingUsesWholeFactors) {
    // Nearness to 4:3 has to be judged as a ratio, not a difference: for 720x400, 2x2 has the
    // shape 1.8, off by a factor of 1.35, and 1x2 has 0.9, off by 1.48, though 0.9 is closer by
    // subtraction. Between equal shapes, such as 1x1 and 2x2, the larger wins.
    const struct {
        Size source;
        int w, h;
        Rect out;
    } cases[] = {
        {{320, 200}, 640, 480, {0, 40, 640, 400}},      // 2x2: the nearest 4:3 that fits
        {{320, 200}, 1280, 1024, {0, 12, 1280, 1000}},  // 4x5: 1.28, near 4:3
        {{320, 200}, 1920, 1080, {320, 40, 1280, 1000}},
        {{720, 400}, 1440, 1080, {0, 140, 1440, 800}},  // 2x2 over 1x2 (0.9) and 1x1
        {{320, 200}, 330, 250, {5, 25, 320, 200}},
        {{720, 400}, 640, 480, {0, 0, 640, 480}},  // too small: the plain 4:3 picture
    };
    for (const auto& c : cases) {
        const Rect r = integer_rect(c.source, c.w, c.h);
        EXPECT_EQ(r, c.out) << c.source.w << "x" << c.source.h << " in " << c.w << "x" << c.h
                            << " gives " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

// The numbers above 4294967295 are 2^32 plus an acceptable value (100, 480 and 1), so a parser
// that cut them to 32 bits would take them for good ones.
TEST(WindowGeometry, PlacesReadBackAndBadOnesAreRefused) {
    const WindowPlace p{-10, 40, 1280, 960, true};
    EXPECT_EQ(parse_place(format_place(p)), p);
    for (const char* bad : {"", "1 2 3", "0 0 100 100 0", "0 0 640 480 2", "0 0 640 480 0 x",
                            "a b c d e", "0 0 99999999999 480 0", "4294967396 0 640 480 0",
                            "0 0 640 4294967776 0", "0 0 640 480 4294967297"})
        EXPECT_FALSE(parse_place(bad)) << bad;
}

// Only the size is cut, to the screen that holds most of the window; the corner stays where it
// was, even off the screen. At x 1200 a 640 wide window has 80 columns on the first screen and 560
// on the second, so the second is its screen.
TEST(WindowGeometry, ARememberedPlaceIsCutToItsScreenOrDropped) {
    const std::vector<Rect> screens{{0, 0, 1280, 1024}, {1280, 0, 800, 600}};
    const struct {
        WindowPlace remembered;
        std::optional<WindowPlace> used;
    } cases[] = {
        {{100, 60, 800, 600, false}, WindowPlace{100, 60, 800, 600, false}},
        {{0, 0, 65535, 65535, true}, WindowPlace{0, 0, 1280, 1024, true}},
        {{1300, 10, 1000, 900, false}, WindowPlace{1300, 10, 800, 600, false}},  // the second
        {{1200, 0, 640, 480, false}, WindowPlace{1200, 0, 640, 480, false}},     // most on it
        {{-600, -400, 640, 480, false}, WindowPlace{-600, -400, 640, 480, false}},
        {{2147483000, 0, 65535, 480, false}, std::nullopt},  // x + w beyond an int
        {{-2147483000, -2147483000, 640, 480, false}, std::nullopt},
        {{2080, 0, 640, 480, false}, std::nullopt},  // just beside the last screen
    };
    for (const auto& c : cases) {
        EXPECT_EQ(usable_place(c.remembered, screens), c.used) << format_place(c.remembered);
    }
    EXPECT_EQ(usable_place({0, 0, 640, 480, false}, {{0, 0, 300, 200}}),
              (WindowPlace{0, 0, 320, 240, false}));  // never below the smallest window
    // With no screens there is nothing to fit the place to, and `Host::open` then keeps its
    // default place.
    EXPECT_EQ(usable_place({0, 0, 640, 480, false}, {}), std::nullopt);
}

}  // namespace
