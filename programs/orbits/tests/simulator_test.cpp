// Where the simulator puts the bodies, its keys, its status lines and its frames.
#include "orbits/simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "gfx13/graph.h"
#include "pc/memory.h"
#include "pc/testing.h"

namespace orbits {
namespace {

class SimulatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::testing::boot();
        build_bodies();
        gfx13::set_graphics_mode();
        gfx13::alloc_page();
        gfx13::clear_page(0, gfx13::back_page);
        set_colours();
    }
    void TearDown() override {
        gfx13::free_page();
        free_bodies();
    }
    static const Body& planet(int slot) { return *sun->satellites[slot - 1]; }

    // `back_page` as it would be shown.
    static std::vector<uint8_t> shown() {
        gfx13::copy_page(gfx13::back_page, gfx13::kScreen);
        const uint8_t* p = pc::segment(pc::kGraphicsSegment);
        return {p, p + gfx13::kPageBytes};
    }
    static uint8_t at(const std::vector<uint8_t>& page, int x, int y) { return page[y * 320 + x]; }

    // Every pixel of `colour` lies within x0..x1, y0..y1.
    static ::testing::AssertionResult only_within(const std::vector<uint8_t>& page, uint8_t colour,
                                                  int x0, int y0, int x1, int y1) {
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                if (at(page, x, y) == colour && (x < x0 || x > x1 || y < y0 || y > y1)) {
                    return ::testing::AssertionFailure()
                           << "colour " << int{colour} << " at (" << x << ", " << y << ")";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};

void press(View& view, uint8_t character, uint8_t extended, int times) {
    for (int i = 0; i < times; ++i) apply_key(view, character, extended);
}

TEST_F(SimulatorTest, FirstFramePlacesTheBodies) {
    step_planets();
    const View view;
    const struct {
        int slot;  // 0 for the Sun
        int x, y, radius;
        bool circle;
    } cases[] = {
        {0, 160, 90, 10, true},  {1, 180, 86, 1, true}, {2, 197, 87, 3, true},
        {3, 211, 87, 3, true},   {4, 237, 88, 2, true}, {5, 424, 89, 33, false},
        {6, 635, 89, 28, false},
    };
    for (const auto& c : cases) {
        const Body& body = c.slot == 0 ? *sun : planet(c.slot);
        const Placement p = place_body(body, 0, 0, view);
        EXPECT_EQ(p.x, c.x) << name_of(body);
        EXPECT_EQ(p.y, c.y) << name_of(body);
        EXPECT_EQ(p.label_y, c.y - 4) << name_of(body);
        EXPECT_EQ(p.radius, c.radius) << name_of(body);
        EXPECT_EQ(p.circle, c.circle) << name_of(body);
        EXPECT_TRUE(p.label) << name_of(body);
    }
}

// A planet is drawn only with its centre within columns 1..319 and rows 1..179.
TEST_F(SimulatorTest, PlanetCirclesNeedTheirCentreInsideTheMap) {
    const View view;
    const struct {
        int sx, sy;
        bool circle;
    } cases[] = {
        {1, 90, true},   {0, 90, false},   {319, 90, true},   {320, 90, false},  {160, 1, true},
        {160, 0, false}, {160, 179, true}, {160, 180, false}, {160, 199, false}, {-500, 90, false},
    };
    for (const auto& c : cases) {
        Body body{};
        body.size = 0.42634;
        body.prev_x = (c.sx - 160) / 8.0;
        body.prev_y = (c.sy - 90) / 8.0;
        EXPECT_EQ(place_body(body, 0, 0, view).circle, c.circle)
            << "(" << c.sx << ", " << c.sy << ")";
    }
}

TEST_F(SimulatorTest, ZoomingOutHidesNamesCrowdedAgainstTheSun) {
    step_planets();
    View view;
    press(view, 'D', 0, 3);
    EXPECT_NEAR(view.space_scale, 8 / 3.375, 1e-12);
    EXPECT_TRUE(place_body(*sun, 0, 0, view).label);
    EXPECT_FALSE(place_body(planet(1), 0, 0, view).label);  // Mercury, 5.8 pixels out
    EXPECT_TRUE(place_body(planet(2), 0, 0, view).label);   // Venus, 10.9 pixels out
    view.labels_on = false;
    EXPECT_FALSE(place_body(*sun, 0, 0, view).label);
    EXPECT_FALSE(place_body(planet(2), 0, 0, view).label);
}

TEST_F(SimulatorTest, KeysChangeTheView) {
    const struct {
        const char* key;
        uint8_t character, extended;
        View expected;
    } cases[] = {
        {"I", 'I', 0, {12, 105000, 3375, 0, 0, true}},
        {"i", 'i', 0, {12, 105000, 3375, 0, 0, true}},
        {"D", 'D', 0, {8 / 1.5, 70000 / 1.5, 1500, 0, 0, true}},
        {"d", 'd', 0, {8 / 1.5, 70000 / 1.5, 1500, 0, 0, true}},
        {"T", 'T', 0, {8, 70000, 2250, 0, 0, false}},
        {"F1", 0, 59, {8, 105000, 2250, 0, 0, true}},
        {"F2", 0, 60, {8, 70000 / 1.5, 2250, 0, 0, true}},
        {"F3", 0, 61, {8, 70000, 3375, 0, 0, true}},
        {"F4", 0, 62, {8, 70000, 1500, 0, 0, true}},
        {"Up", 0, 72, {8, 70000, 2250, 0, -5, true}},
        {"Down", 0, 80, {8, 70000, 2250, 0, 5, true}},
        {"Left", 0, 75, {8, 70000, 2250, -5, 0, true}},
        {"Right", 0, 77, {8, 70000, 2250, 5, 0, true}},
        {"Escape", 27, 0, {}},
        {"x", 'x', 0, {}},
        {"Home", 0, 71, {}},
        {"F5", 0, 63, {}},
    };
    for (const auto& c : cases) {
        View view;
        apply_key(view, c.character, c.extended);
        EXPECT_EQ(view.space_scale, c.expected.space_scale) << c.key;
        EXPECT_EQ(view.planet_scale, c.expected.planet_scale) << c.key;
        EXPECT_EQ(view.sun_scale, c.expected.sun_scale) << c.key;
        EXPECT_EQ(view.view_x, c.expected.view_x) << c.key;
        EXPECT_EQ(view.view_y, c.expected.view_y) << c.key;
        EXPECT_EQ(view.labels_on, c.expected.labels_on) << c.key;
    }
    View view;
    press(view, 'T', 0, 2);
    EXPECT_TRUE(view.labels_on);
}

TEST_F(SimulatorTest, StatusLinesShowTheScalesWithTwoDecimals) {
    View zoomed_in;
    apply_key(zoomed_in, 'I', 0);
    View six_in;  // 91.125: exactly halfway, rounded away from zero
    press(six_in, 'I', 0, 6);
    View halves;
    halves.space_scale = 0.5;
    halves.planet_scale = 0.375;
    halves.sun_scale = 2.004999;
    const struct {
        View view;
        std::array<std::string, 3> lines;
    } cases[] = {
        {View{}, {"Space:  8.00", "Planet: 70000.00", "Sun:    2250.00"}},
        {zoomed_in, {"Space:  12.00", "Planet: 105000.00", "Sun:    3375.00"}},
        {six_in, {"Space:  91.13", "Planet: 797343.75", "Sun:    25628.91"}},
        {halves, {"Space:  0.50", "Planet: 0.38", "Sun:    2.00"}},
    };
    for (const auto& c : cases) EXPECT_EQ(status_lines(c.view), c.lines);
}

TEST_F(SimulatorTest, DrawStatusWritesInColourFifteenWithBlankColons) {
    draw_status(View{});
    const auto page = shown();
    // "S" of "Space:  8.00" at x = 8, its second row full; the colon (character 6, x = 48..54)
    // draws as a blank; the "8" (character 9, x = 72) has bits 1..5 in its second row.
    for (int x = 8; x <= 14; ++x) EXPECT_EQ(at(page, x, 2), kStatusColour) << x;
    EXPECT_TRUE(only_within(page, kStatusColour, 0, 0, 319, 27));
    for (int y = 1; y <= 8; ++y) {
        for (int x = 48; x <= 54; ++x) EXPECT_EQ(at(page, x, y), 0) << x << ", " << y;
    }
    for (int x = 73; x <= 77; ++x) EXPECT_EQ(at(page, x, 2), kStatusColour) << x;
    EXPECT_EQ(at(page, 72, 2), 0);
}

TEST_F(SimulatorTest, TheSceneHasTheAxesTheSunAndItsName) {
    step_planets();
    View view;
    draw_scene(view);
    auto page = shown();
    // The axes without row 0 and column 0; the Sun's vertices straight below, above, left and
    // right at radius 10; the top bar of the "S" of "Sun", from 7 right and 3 up of the centre;
    // Mercury's ring of radius 1 round an empty centre.
    const struct {
        int x, y, colour;
    } first[] = {{160, 0, 0},    {160, 1, 1},     {160, 199, 1},  {0, 90, 0},     {1, 90, 1},
                 {319, 90, 1},   {160, 100, 255}, {160, 101, 1},  {160, 80, 255}, {160, 79, 1},
                 {150, 90, 255}, {149, 90, 1},    {170, 90, 255}, {167, 87, 255}, {173, 87, 255},
                 {180, 86, 0},   {180, 87, 255}};
    for (const auto& c : first) EXPECT_EQ(at(page, c.x, c.y), c.colour) << c.x << ", " << c.y;

    apply_key(view, 0, 72);  // Up: the axes cross at (160, 85)
    gfx13::clear_page(0, gfx13::back_page);
    draw_scene(view);
    page = shown();
    EXPECT_EQ(at(page, 300, 85), 1);
    EXPECT_EQ(at(page, 300, 90), 0);
    EXPECT_EQ(at(page, 160, 95), 255);  // the Sun's lowest vertex
}

// Whatever the zoom or scroll, nothing wraps round onto the screen: only what truly lies there
// shows, and the scales stay finite and non-zero so that the other key brings them back.
TEST_F(SimulatorTest, ExtremeZoomAndScrollNeverWrapRound) {
    step_planets();
    const struct {
        const char* name;
        std::function<void(View&)> set;
        int x0, y0, x1, y1;  // where colour 255 may show
    } cases[] = {
        // The Sun's circle is far off; only its name stays, the planets' names run off screen.
        {"I held", [](View& v) { press(v, 'I', 0, 3000); }, 167, 86, 190, 93},
        // Everything is at the Sun's centre, all names on top of one another.
        {"D held", [](View& v) { press(v, 'D', 0, 3000); }, 160, 86, 230, 93},
        // Circles far larger than the screen pass round it; the names stay in place.
        {"F1 held", [](View& v) { press(v, 0, 59, 3000); }, 150, 80, 300, 100},
        {"F3 held", [](View& v) { press(v, 0, 61, 3000); }, 150, 80, 300, 100},
        // A whole 16-bit turn away: wrapped round, the Sun would land on its own place.
        {"far right", [](View& v) { v.view_x = 65536; }, 0, 0, -1, -1},
        {"far up", [](View& v) { v.view_y = -65536; }, 0, 0, -1, -1},
        {"very far", [](View& v) { v.view_x = v.view_y = -1e12; }, 0, 0, -1, -1},
    };
    for (const auto& c : cases) {
        View view;
        c.set(view);
        gfx13::clear_page(0, gfx13::back_page);
        draw_scene(view);
        draw_status(view);
        const auto page = shown();
        EXPECT_TRUE(only_within(page, kBodyColour, c.x0, c.y0, c.x1, c.y1)) << c.name;
        for (double s : {view.space_scale, view.planet_scale, view.sun_scale}) {
            EXPECT_TRUE(std::isnormal(s)) << c.name << ": " << s;
        }
    }
    View view;
    press(view, 'D', 0, 3000);
    const double smallest = view.space_scale;
    apply_key(view, 'I', 0);
    EXPECT_GT(view.space_scale, smallest);
}

TEST_F(SimulatorTest, FramesTakeOneKeyEachInTheOrderTyped) {
    for (pc::BiosKey k : {pc::BiosKey{'i', 0x17}, pc::BiosKey{'T', 0x14}, pc::BiosKey{27, 0x01}}) {
        pc::testing::type(k);
    }
    View view;
    EXPECT_FALSE(run_frame(view));
    EXPECT_DOUBLE_EQ(view.space_scale, 12);
    EXPECT_TRUE(view.labels_on);
    // The first frame was drawn before its key took effect, at the start scale, and is shown.
    EXPECT_EQ(pc::segment(pc::kGraphicsSegment)[100 * 320 + 160], kBodyColour);
    EXPECT_FALSE(run_frame(view));
    EXPECT_FALSE(view.labels_on);
    EXPECT_TRUE(run_frame(view));
    EXPECT_NEAR(planet(3).prev_y, -0.979696, 1e-6);  // three frames, three steps
}

}  // namespace
}  // namespace orbits
