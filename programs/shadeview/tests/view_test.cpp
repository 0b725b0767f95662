// The command line, angle wrap, keys, shades and overlay texts of shadeview, and its drawing of
// a mesh.
#include "shadeview/view.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "mesh3d/mesh.h"
#include "mesh3d/trig.h"
#include "pc/testing.h"
#include "shadeview/render.h"
#include "vgakit/gtext.h"
#include "vgakit/objects.h"
#include "vgakit/screen.h"
#include "vgakit/screen_state.h"

namespace {

using namespace shadeview;

// The whole argument must be a number: a trailing letter or a space on either side rejects it,
// while a plus sign and leading zeros are accepted. Eleven nines exceed 32 bits and must be
// refused, not wrapped into some value that happens to be in range.
TEST(CommandLine, GridSizeIsAWholeNumberFromOneTo63) {
    struct Case {
        std::optional<std::string_view> arg;
        std::optional<int16_t> size;
    } cases[] = {
        {"30", 30}, {"1", 1},   {"63", 63},          {"+7", 7},  {"007", 7},  {std::nullopt, {}},
        {"", {}},   {"0", {}},  {"64", {}},          {"-3", {}}, {"abc", {}}, {"12x", {}},
        {" 5", {}}, {"5 ", {}}, {"99999999999", {}}, {"-", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridSizeOf(c.arg), c.size) << (c.arg ? std::string(*c.arg) : "(none)");
    }
}

// The wrap comes before the step, so an angle can end a frame above 360: 358 becomes 361 and is
// brought back only in the next frame. From 363, the wrap gives 3 and the step 6. Exactly 360 is
// not above the limit and stays.
TEST(Angles, WrapOnceAtTheTopOfAFrameThenAutoRotate) {
    struct Case {
        bool autoRotate;
        int16_t before, after;
    } cases[] = {
        {false, 361, 1},  {false, 360, 360}, {false, -5, 355}, {false, 0, 0},   {false, 365, 5},
        {true, 230, 233}, {true, 358, 361},  {true, 360, 363}, {true, -5, 358}, {true, 363, 6},
    };
    for (const Case& c : cases) {
        ViewState s;
        s.AutoRotate = c.autoRotate;
        s.AngleX = s.AngleY = s.AngleZ = c.before;
        StepAngles(s);
        EXPECT_EQ(s.AngleX, c.after) << c.before << (c.autoRotate ? " rotating" : "");
        EXPECT_EQ(s.AngleY, c.after);
        EXPECT_EQ(s.AngleZ, c.after);
    }
}

TEST(Keys, EachKeyChangesItsOwnSetting) {
    ViewState start;
    EXPECT_EQ(start.View.Scale, 1);
    EXPECT_EQ(start.View.Distance, 7680);
    struct Case {
        const char* name;
        std::basic_string<uint8_t> keys;  // pairs of (key, extended)
        int16_t scale, ax, ay, az;
        bool shaded, rotate;
    } cases[] = {
        {"D, D", {'D', 0, 'd', 0}, -9, 230, 0, 30, false, false},
        {"I, I", {'I', 0, 'i', 0}, 11, 230, 0, 30, false, false},
        {"H, R", {'h', 0, 'R', 0}, 1, 230, 0, 30, true, true},
        {"H twice", {'H', 0, 'H', 0}, 1, 230, 0, 30, false, false},
        {"Up, Left, PgUp", {0, 72, 0, 75, 0, 73}, 1, 235, 5, 35, false, false},
        {"Down, Right, PgDn", {0, 80, 0, 77, 0, 81}, 1, 225, -5, 25, false, false},
        {"other keys", {'x', 0, 13, 0, 0, 59, 27, 0}, 1, 230, 0, 30, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState s;
        // The second code of a pair counts only when the first is 0, as for the arrow keys.
        for (size_t i = 0; i < c.keys.size(); i += 2) ApplyKey(s, c.keys[i], c.keys[i + 1]);
        EXPECT_EQ(s.View.Scale, c.scale);
        EXPECT_EQ(s.AngleX, c.ax);
        EXPECT_EQ(s.AngleY, c.ay);
        EXPECT_EQ(s.AngleZ, c.az);
        EXPECT_EQ(s.ShadedMode, c.shaded);
        EXPECT_EQ(s.AutoRotate, c.rotate);
    }
    ViewState s;
    s.View.Scale = 32766;
    ApplyKey(s, 'I', 0);
    // 32766 + 5 = 32771, and 32771 - 65536 = -32765.
    EXPECT_EQ(s.View.Scale, -32765);  // wraps as a 16-bit value
}

TEST(Shades, GrowWithThePlaceInTheDepthOrder) {
    // The expected shades fit 1 + 62 * position / count, rounded: 450 of 900 gives 32, and 1 of 4
    // gives 16.5, hence 17. The far end is 1 and not 0, the colour of the empty page. The last
    // case uses 63 * 63 = 3969, the face count of the largest grid.
    struct Case {
        int32_t position, count;
        uint8_t shade;
    } cases[] = {
        {1, 900, 1}, {450, 900, 32}, {900, 900, 63}, {1, 1, 63}, {1, 4, 17}, {1, 3969, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShadeOf(c.position, c.count), c.shade) << c.position << " of " << c.count;
    }
}

TEST(Overlay, NumbersAreRightAlignedAndGrowPastTheirWidth) {
    EXPECT_EQ(FrameTimeText(7), " 0.07 Sec");
    EXPECT_EQ(FrameTimeText(0), " 0.00 Sec");
    EXPECT_EQ(FrameTimeText(1250), "12.50 Sec");
    EXPECT_EQ(FrameTimeText(60000), "600.00 Sec");
    EXPECT_EQ(AngleText(5), "  5");
    EXPECT_EQ(AngleText(363), "363");
    EXPECT_EQ(AngleText(-5), " -5");
}

// Graphics open with page 2 active and a grid mesh built.
class Drawing : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::testing::boot();
        vgakit::StartScreen();
        vgakit::StartGText();
        vgakit::OpenGraphics(2);
        // DrawMesh paints on the active page, so choosing page 2 leaves page 1 free to show any
        // stray write.
        vgakit::SetActivePage(2);
        vgakit::ClearPage(0);
        mesh3d::BuildTrigTables();
    }
    void TearDown() override {
        vgakit::CloseGraphics();
        // The mesh is shared by the whole program. The empty-mesh test builds none and depends on
        // the previous one being freed here.
        mesh3d::FreeMesh();
    }
    static void Grid(int32_t n) {
        mesh3d::GenerateGrid(mesh3d::DopplerSine, -10, 10, -10, 10, n, n, false);
    }
    // Collects the distinct colours of page 2, the background's 0 among them.
    static std::set<int> Colours() {
        std::set<int> used;
        for (uint32_t i = 0; i < vgakit::kPageBytes; ++i) used.insert(vgakit::PageTable[2][i]);
        return used;
    }
};

TEST_F(Drawing, OneShadedQuadIsFilledWithTheBrightestGrey) {
    Grid(1);
    ViewState s;
    s.ShadedMode = true;
    DrawMesh(s);
    // A single face is place 1 of 1, which gives shade 63; the white of the outlines, 255, must
    // not appear.
    EXPECT_EQ(Colours(), (std::set<int>{0, 63}));
    EXPECT_EQ(vgakit::PageTable[2][100 * 320 + 160], 63);  // the centre of the surface
}

TEST_F(Drawing, OutlinesAreWhiteAndTheFacesStayEmpty) {
    Grid(1);
    DrawMesh(ViewState{});
    EXPECT_EQ(Colours(), (std::set<int>{0, 255}));
    EXPECT_EQ(vgakit::PageTable[2][100 * 320 + 160], 0);
}

TEST_F(Drawing, TheClosestFaceIsDrawnLastInWhiteGrey) {
    Grid(30);
    ViewState s;
    s.ShadedMode = true;
    s.AngleX = s.AngleZ = 0;  // seen from straight above, the whole surface is on the page
    // This has to run before the view quads are read below, as it transforms and sorts them.
    DrawMesh(s);
    // After the depth order the last view quad is the closest; its middle shows shade 63.
    const mesh3d::Quad& closest = *mesh3d::ViewQuads[mesh3d::QuadCount - 1];
    int x = 0, y = 0;
    for (const mesh3d::Corner& c : closest.Corners) {
        const mesh3d::ScreenPoint p = mesh3d::ProjectCorner(c, s.View);
        x += p.X;
        y += p.Y;
    }
    // The middle is the average of the four corners. It must lie on the page before it serves as
    // an index into it.
    ASSERT_TRUE(vgakit::PointInRect(int16_t(x / 4), int16_t(y / 4), 0, 0, 319, 199));
    EXPECT_EQ(vgakit::PageTable[2][(y / 4) * 320 + x / 4], 63);
    const std::set<int> used = Colours();
    EXPECT_EQ(*used.rbegin(), 63);
    // 30 * 30 = 900 faces share 63 shades, about 14 each, but nearer faces may cover others, so
    // the test asks for more than 40 and not for all of them.
    EXPECT_GT(used.size(), 40u);  // many greys of the ramp, not one
}

// With no quads, both the sort and the loops must cope with an empty list.
TEST_F(Drawing, AnEmptyMeshDrawsNothing) {
    ViewState s;
    s.ShadedMode = true;
    DrawMesh(s);
    s.ShadedMode = false;
    DrawMesh(s);
    EXPECT_EQ(Colours(), (std::set<int>{0}));
}

TEST_F(Drawing, AnyScaleKeepsEveryWriteOnThePage) {
    Grid(10);
    // Covers both ends of the 16-bit range, zero, and -4, which a single press of D reaches from
    // the starting scale of 1.
    for (int16_t scale : {int16_t(-32768), int16_t(-4), int16_t(0), int16_t(999), int16_t(32767)}) {
        for (bool shaded : {false, true}) {
            ViewState s;
            s.View.Scale = scale;
            s.ShadedMode = shaded;
            DrawMesh(s);
        }
    }
    // Only the active page was drawn on (the sanitizer run checks that no write left it).
    const uint8_t* screen = vgakit::PageTable[1];
    // Nothing here copies page 2 to page 1, so page 1 must still be empty after all ten drawings.
    for (uint32_t i = 0; i < vgakit::kPageBytes; ++i) ASSERT_EQ(screen[i], 0) << i;
}

}  // namespace
