/*
 * Checks the grid builder against hand-computed corners, its size limits, its heap use and its
 * progress display. Expected corners are in fixed point, so 256 stands for 1.0, and ExpectCorners
 * compares them with the global model list. The heap tests measure free memory before building and
 * expect two records per quad to be missing afterwards. The fixture frees the mesh after each
 * test, so that none starts with records left by another.
 */
#include "mesh3d/mesh.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/crt.h"
#include "pc/heap.h"
#include "pc/memory.h"

namespace mesh3d {
namespace {

struct CornerCase {
    int quad;    // the system's quad number, from 1
    int corner;  // from 1
    int32_t x, y, z;
};

void ExpectCorners(const CornerCase* begin, const CornerCase* end) {
    for (const CornerCase* c = begin; c != end; ++c) {
        const Corner& got = ModelQuads[c->quad - 1]->Corners[c->corner - 1];
        EXPECT_EQ(got.X, c->x) << "quad " << c->quad << " corner " << c->corner;
        EXPECT_EQ(got.Y, c->y) << "quad " << c->quad << " corner " << c->corner;
        EXPECT_EQ(got.Z, c->z) << "quad " << c->quad << " corner " << c->corner;
    }
}

class MeshTest : public ::testing::Test {
  protected:
    void TearDown() override { FreeMesh(); }
};

TEST_F(MeshTest, ParaboloidGrid) {
    // The step is 2 / 15, so corner 2 of quad 1 has x = -1 + 0.1333 = -0.8667, and x 256 that
    // rounds to -222. Its z is 0.7511 - 1 = -0.2489, giving -64. Quad 16 opens the second row and
    // shares its first corner with corner 4 of quad 1.
    ASSERT_TRUE(GenerateGrid(Paraboloid, -1, 1, -1, 1, 15, 15, false));
    EXPECT_EQ(QuadCount, 225);
    const CornerCase cases[] = {
        {1, 1, -256, -256, 0},  {1, 2, -222, -256, -64}, {1, 3, -222, -222, 0},
        {1, 4, -256, -222, 64}, {15, 2, 256, -256, 0},   {16, 1, -256, -222, 64},
        {225, 3, 256, 256, 0},
    };
    ExpectCorners(std::begin(cases), std::end(cases));
}

TEST_F(MeshTest, DopplerSineGrid) {
    // The step is 20 / 30 = 2/3, and quad 466 is 15 x 30 + 15 + 1. Its corner 4 has z = 0.6184 /
    // 0.6667 x 5 = 4.638, which x 256 gives 1187.
    ASSERT_TRUE(GenerateGrid(DopplerSine, -10, 10, -10, 10, 30, 30, false));
    EXPECT_EQ(QuadCount, 900);
    // Quad 466 (row 15, column 15) starts at the origin; its corner 4 lies at y = 2/3.
    const CornerCase cases[] = {
        {1, 1, -2560, -2560, 91}, {1, 2, -2389, -2560, 84}, {1, 3, -2389, -2389, 57},
        {1, 4, -2560, -2389, 84}, {466, 1, 0, 0, 1280},     {466, 4, 0, 171, 1187},
    };
    ExpectCorners(std::begin(cases), std::end(cases));
}

TEST_F(MeshTest, CircularSineGridSamplesEveryCorner) {
    ASSERT_TRUE(GenerateGrid(CircularSine, -10, 10, -10, 10, 30, 30, false));
    // sin(sqrt(200)) = 0.99996 at (-10, -10); sin(2/3) = 0.6184 next to the origin.
    const CornerCase cases[] = {
        {1, 1, -2560, -2560, 256}, {466, 1, 0, 0, 0}, {466, 2, 171, 0, 158}};
    ExpectCorners(std::begin(cases), std::end(cases));
}

TEST_F(MeshTest, CellCountsAndRefusals) {
    const struct {
        int32_t nx, ny;
        bool built;
        int16_t count;
    } cases[] = {{6, 6, true, 36}, {7, 7, true, 49},      {63, 63, true, 3969},
                 {1, 1, true, 1},  {4000, 1, true, 4000}, {64, 64, false, 0},
                 {0, 5, false, 0}, {5, -1, false, 0}};
    // The refused sizes come after a built mesh of 4000 quads, so a count of 0 shows that a
    // refusal also drops the old mesh. 63 x 63 = 3969 fits under MaxQuads, 64 x 64 = 4096 does
    // not.
    for (const auto& c : cases) {
        EXPECT_EQ(GenerateGrid(DopplerSine, -10, 10, -10, 10, c.nx, c.ny, false), c.built)
            << c.nx << "x" << c.ny;
        EXPECT_EQ(QuadCount, c.count) << c.nx << "x" << c.ny;
    }
}

TEST_F(MeshTest, RecordsAreChargedToTheHeapAndGivenBack) {
    const uint32_t free_before = pc::heap::total_free();
    ASSERT_TRUE(GenerateGrid(Paraboloid, -1, 1, -1, 1, 15, 15, false));
    EXPECT_EQ(pc::heap::total_free(), free_before - 225 * 2 * QuadRecordBytes);
    // Building again replaces the mesh rather than adding to it.
    ASSERT_TRUE(GenerateGrid(Paraboloid, -1, 1, -1, 1, 3, 3, false));
    EXPECT_EQ(pc::heap::total_free(), free_before - 9 * 2 * QuadRecordBytes);
    FreeMesh();
    EXPECT_EQ(QuadCount, 0);
    EXPECT_EQ(pc::heap::total_free(), free_before);
}

std::string TextRow4() {
    // A text row is 80 cells of two bytes, character then attribute, so row 4 starts 3 x 160 bytes
    // in and the characters sit at even offsets.
    const uint8_t* cells = pc::segment(pc::kColourTextSegment) + 3 * 160;
    std::string row;
    for (int x = 0; x < 8; ++x) row += static_cast<char>(cells[2 * x]);
    return row;
}

TEST_F(MeshTest, FreeMemoryIsShownEveryTenthQuad) {
    const struct {
        int32_t nx, ny;
        int shown_after;  // the last quad after which the free memory was written, or 0
    } cases[] = {{3, 3, 0}, {5, 2, 10}, {5, 5, 20}};
    for (const auto& c : cases) {
        // Wipes the number left by the case before, since a grid of fewer than ten quads writes
        // nothing and must find blanks.
        pc::crt::clear_screen();
        const uint32_t free_before = pc::heap::total_free();
        ASSERT_TRUE(GenerateGrid(DopplerSine, -10, 10, -10, 10, c.nx, c.ny, true));
        std::string expected = "        ";
        if (c.shown_after > 0) {
            // The number is written after both records of the quad are allocated, so the tenth
            // quad shows 20 records gone. With 25 quads the last display comes at 20.
            const std::string shown =
                std::to_string((free_before - c.shown_after * 2 * QuadRecordBytes) / 1000) + "k";
            expected.replace(0, shown.size(), shown);
        }
        EXPECT_EQ(TextRow4(), expected) << c.nx << "x" << c.ny;
        // Without this the next free_before would be measured with the old mesh still allocated,
        // while GenerateGrid frees it before building.
        FreeMesh();
    }
}

}  // namespace
}  // namespace mesh3d
