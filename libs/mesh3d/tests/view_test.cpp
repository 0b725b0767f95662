#include "mesh3d/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <utility>
#include <vector>

#include "mesh3d/trig.h"

namespace mesh3d {
namespace {

using Matrix = std::vector<std::vector<int32_t>>;

Matrix CurrentMatrix() {
    Matrix m(3, std::vector<int32_t>(3));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = RotationMatrix[r][c];
    return m;
}

Quad Square(int32_t x, int32_t y, int32_t z) {
    Quad q;
    q.Corners[0] = {x, y, z};
    q.Corners[1] = {x + 256, y, z};
    q.Corners[2] = {x + 256, y + 256, z};
    q.Corners[3] = {x, y + 256, z};
    return q;
}

// Points the mesh lists at quads held by the test, so no heap is involved.
class ViewTest : public ::testing::Test {
  protected:
    void SetUp() override { BuildTrigTables(); }
    void TearDown() override { QuadCount = 0; }

    void UseMesh(std::vector<Quad> model) {
        model_ = std::move(model);
        view_.assign(model_.size(), Quad{});
        for (size_t i = 0; i < model_.size(); ++i) {
            ModelQuads[i] = &model_[i];
            ViewQuads[i] = &view_[i];
        }
        QuadCount = static_cast<int16_t>(model_.size());
    }

    std::vector<Quad> model_, view_;
};

TEST_F(ViewTest, MatrixAtTellingAngles) {
    BuildRotation(0, 0, 0);
    EXPECT_EQ(CurrentMatrix(), (Matrix{{256, 0, 0}, {0, 256, 0}, {0, 0, 256}}));
    BuildRotation(360, 360, 360);
    EXPECT_EQ(CurrentMatrix(), (Matrix{{256, 0, 0}, {0, 256, 0}, {0, 0, 256}}));
    BuildRotation(90, 0, 0);
    EXPECT_EQ(CurrentMatrix(), (Matrix{{256, 0, 0}, {0, 0, 256}, {0, -256, 0}}));
    // Start of a surfview view: S1 = -241, C1 = -88, S3 = 128, C3 = 222; every quotient
    // truncated toward zero on its own (M[3,2] = 53502 / 256 = 208, not 209).
    BuildRotation(250, 0, 30);
    EXPECT_EQ(CurrentMatrix(), (Matrix{{222, -128, 0}, {-44, -76, -241}, {120, 208, -88}}));
}

TEST_F(ViewTest, RotationMovesCornersByPosition) {
    UseMesh({Square(512, -768, 1024)});
    BuildRotation(0, 0, 0);
    TransformMesh(QuadCount);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(view_[0].Corners[j].X, model_[0].Corners[j].X);
        EXPECT_EQ(view_[0].Corners[j].Y, model_[0].Corners[j].Y);
        EXPECT_EQ(view_[0].Corners[j].Z, model_[0].Corners[j].Z);
    }
    BuildRotation(90, 0, 0);  // (x, y, z) becomes (x, z, -y)
    TransformMesh(QuadCount);
    EXPECT_EQ(view_[0].Corners[2].X, 768);
    EXPECT_EQ(view_[0].Corners[2].Y, 1024);
    EXPECT_EQ(view_[0].Corners[2].Z, 512);
}

TEST_F(ViewTest, EachTermTruncatesTowardZero) {
    Quad q;
    q.Corners[0] = {-100, 0, 0};
    q.Corners[1] = {-100, -255, 0};  // -99 + (-255 * 128) / 256 = -99 - 127
    UseMesh({q});
    RotationMatrix[0][0] = 255;
    RotationMatrix[0][1] = 128;
    RotationMatrix[0][2] = 0;
    TransformMesh(1);
    EXPECT_EQ(view_[0].Corners[0].X, -99);
    EXPECT_EQ(view_[0].Corners[1].X, -226);
}

TEST_F(ViewTest, RotationMatchesExactProductsOverManyCases) {
    // Matrices from the tables and with entries of every size up to the 32-bit extremes, and
    // coordinates small, around the largest size whose products with the matrix fit 32 bits,
    // and anywhere in 32 bits: each corner must come out as with exact (64-bit) products.
    std::mt19937 rng(7);
    const auto in = [&](int64_t lo, int64_t hi) {
        return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
    };
    const int32_t entrySizes[] = {256, 512, 70000, INT32_MAX};
    for (int n = 0; n < 400; ++n) {
        if (n % 2 == 0) {
            BuildRotation(int16_t(in(0, 360)), int16_t(in(0, 360)), int16_t(in(0, 360)));
        } else {
            const int32_t size = entrySizes[n / 2 % 4];
            for (auto& row : RotationMatrix)
                for (int32_t& e : row) e = int32_t(in(-size, size));
            if (n % 8 == 7) RotationMatrix[in(0, 2)][in(0, 2)] = INT32_MIN;
        }
        int64_t m = 1;
        for (const auto& row : RotationMatrix)
            for (const int32_t e : row) m = std::max<int64_t>(m, e < 0 ? -int64_t{e} : e);
        const int64_t edge = INT32_MAX / m;
        std::vector<Quad> quads(40);
        for (Quad& q : quads) {
            const int kind = int(in(0, 3));
            for (Corner& c : q.Corners) {
                for (int32_t* v : {&c.X, &c.Y, &c.Z}) {
                    if (kind == 0) *v = int32_t(in(-3000, 3000));
                    if (kind == 1) {
                        const int64_t near = (in(0, 1) ? edge : -edge) + in(-2, 2);
                        *v = int32_t(std::clamp<int64_t>(near, INT32_MIN, INT32_MAX));
                    }
                    if (kind == 2) *v = int32_t(in(-edge, edge));
                    if (kind == 3) *v = int32_t(in(INT32_MIN, INT32_MAX));
                }
            }
        }
        UseMesh(quads);
        TransformMesh(QuadCount);
        const auto& M = RotationMatrix;
        for (size_t i = 0; i < quads.size(); ++i) {
            for (int j = 0; j < 4; ++j) {
                const Corner& c = model_[i].Corners[j];
                const Corner& got = view_[i].Corners[j];
                const int32_t out[3] = {got.X, got.Y, got.Z};
                for (int k = 0; k < 3; ++k) {
                    const int64_t exact = (int64_t{c.Z} * M[k][2]) / 256 +
                                          (int64_t{c.Y} * M[k][1]) / 256 +
                                          (int64_t{c.X} * M[k][0]) / 256;
                    ASSERT_EQ(out[k], static_cast<int32_t>(exact))
                        << "case " << n << " quad " << i << " corner " << j << " axis " << k
                        << ": (" << c.X << ", " << c.Y << ", " << c.Z << ")";
                }
            }
        }
    }
}

TEST_F(ViewTest, ProjectionOfTellingCorners) {
    const ViewParameters view{.Distance = 1024, .CentreX = 160, .CentreY = 90};
    const struct {
        Corner c;
        int16_t sx, sy;
    } cases[] = {
        {{256, 0, 0}, 224, 90},        {{-256, 0, 0}, 96, 90}, {{0, 0, 0}, 160, 90},
        {{0, 256, 1024}, 160, 122},    {{-1, -1, 0}, 160, 90},  // truncation toward zero
        {{256, -256, -512}, 288, -38},
    };
    for (const auto& c : cases) {
        const ScreenPoint p = ProjectCorner(c.c, view);
        EXPECT_EQ(p.X, c.sx) << c.c.X << "," << c.c.Y << "," << c.c.Z;
        EXPECT_EQ(p.Y, c.sy) << c.c.X << "," << c.c.Y << "," << c.c.Z;
    }
    ViewParameters scaled = view;
    scaled.Scale = -4;
    EXPECT_EQ(ProjectCorner({256, 0, 0}, scaled).X, 160 - 256);
}

TEST_F(ViewTest, CornersNearOrBehindTheEyeStayDefined) {
    const ViewParameters view{.Distance = 1024, .CentreX = 160, .CentreY = 90};
    Quad q = Square(0, 0, -768);  // Z + Distance = 256: one model unit in front
    EXPECT_TRUE(QuadInFrontOfEye(q, view));
    q.Corners[2].Z = -769;
    EXPECT_FALSE(QuadInFrontOfEye(q, view));
    q.Corners[2].Z = -5000;
    EXPECT_FALSE(QuadInFrontOfEye(q, view));
    // No division by zero or overflow, whatever the corner.
    ProjectCorner({2147483647, -2147483647 - 1, -1024}, view);
    ProjectCorner({2147483647, 2147483647, -2147483647 - 1}, view);
}

TEST_F(ViewTest, DepthKeyIsMeanCornerDistanceRoundedHalfAway) {
    const ViewParameters view{.Distance = 1024};
    // Corner distances from (0, 0, Distance): 0, 1280 and 1024, plus the last one's y.
    const struct {
        int32_t last_y;
        int64_t key;
    } cases[] = {{3, 577}, {2, 577}, {1, 576}};  // means 576.75, 576.5, 576.25
    for (const auto& c : cases) {
        Quad q;
        q.Corners[0] = {0, 0, 1024};
        q.Corners[1] = {768, 1024, 1024};
        q.Corners[2] = {0, 0, 0};
        q.Corners[3] = {0, c.last_y, 1024};
        UseMesh({q});
        view_[0] = q;  // keys are taken of the rotated copies
        ComputeDepthKey(0, view);
        EXPECT_EQ(view_[0].DepthKey, c.key) << "last y " << c.last_y;
    }
}

TEST_F(ViewTest, DepthKeysKeepTheirOrderForHugeCoordinates) {
    const ViewParameters view{.Distance = 30720};
    // Differences far past 46340, where 32-bit squares overflow, and a key past 2^31.
    UseMesh({Square(0, 0, -2147483000), Square(0, 0, 2147483000), Square(0, 0, -1000000000)});
    BuildRotation(0, 0, 0);
    TransformMesh(QuadCount);
    OrderByDepth(view);
    EXPECT_EQ(ViewQuads[0]->Corners[0].Z, -1000000000);
    EXPECT_EQ(ViewQuads[1]->Corners[0].Z, 2147483000);
    EXPECT_EQ(ViewQuads[2]->Corners[0].Z, -2147483000);
    EXPECT_LT(ViewQuads[1]->DepthKey, ViewQuads[2]->DepthKey);
}

TEST_F(ViewTest, SortOrdersReferencesByKey) {
    UseMesh(std::vector<Quad>(4));
    const int64_t keys[] = {5, 3, 9, 3};
    for (int i = 0; i < 4; ++i) view_[i].DepthKey = keys[i];
    SortByDepth(0, 3);
    EXPECT_EQ(ViewQuads[0], &view_[3]);
    EXPECT_EQ(ViewQuads[1], &view_[1]);
    EXPECT_EQ(ViewQuads[2], &view_[0]);
    EXPECT_EQ(ViewQuads[3], &view_[2]);
    EXPECT_EQ(ModelQuads[0], &model_[0]);  // the model list keeps its order
}

// The quicksort as the system words it, on the references themselves.
void PlainSort(std::vector<Quad*>& list, int32_t L, int32_t R) {
    const int64_t pivot = list[(L + R) / 2]->DepthKey;
    int32_t i = L, j = R;
    do {
        while (list[i]->DepthKey < pivot) ++i;
        while (pivot < list[j]->DepthKey) --j;
        if (i <= j) std::swap(list[i++], list[j--]);
    } while (i <= j);
    if (L < j) PlainSort(list, L, j);
    if (i < R) PlainSort(list, i, R);
}

// Equal keys end where the system's exchanges leave them: a whole frame's order, every key
// shared by several quads, sorted again after the keys have moved a little.
TEST_F(ViewTest, OrderByDepthLeavesEqualKeysWhereThePlainSortDoes) {
    UseMesh(std::vector<Quad>(3969));
    uint32_t seed = 7;
    const ViewParameters view{.Distance = 7680};
    for (int frame = 0; frame < 4; ++frame) {
        for (Quad& q : view_) {
            seed = seed * 1103515245u + 12345u;
            const int32_t z = int32_t((seed >> 12) % 600) * 4 + frame;  // about 6 quads a key
            for (Corner& c : q.Corners) c = {0, 0, z};
        }
        std::vector<Quad*> expected(ViewQuads, ViewQuads + QuadCount);
        for (Quad* q : expected) q->DepthKey = 7680 - q->Corners[0].Z;
        PlainSort(expected, 0, QuadCount - 1);
        OrderByDepth(view);
        ASSERT_EQ(std::vector<Quad*>(ViewQuads, ViewQuads + QuadCount), expected) << frame;
    }
    // The sort alone, over part of the list.
    for (int k = 0; k < 100; ++k) view_[k].DepthKey = (k * 37) % 9;
    std::vector<Quad*> expected(ViewQuads, ViewQuads + QuadCount);
    PlainSort(expected, 10, 90);
    SortByDepth(10, 90);
    EXPECT_EQ(std::vector<Quad*>(ViewQuads, ViewQuads + QuadCount), expected);
}

TEST_F(ViewTest, OrderByDepthPaintsFarToNearAndKeepsRotationPairing) {
    // Three squares at the origin's depth, one unit nearer and one farther (larger z is farther
    // from the eye, so its key is smaller).
    UseMesh({Square(0, 0, 0), Square(0, 0, -256), Square(0, 0, 256)});
    const ViewParameters view{.Distance = 1024};
    BuildRotation(0, 0, 0);
    TransformMesh(QuadCount);
    OrderByDepth(view);
    EXPECT_EQ(ViewQuads[0]->Corners[0].Z, 256);
    EXPECT_EQ(ViewQuads[1]->Corners[0].Z, 0);
    EXPECT_EQ(ViewQuads[2]->Corners[0].Z, -256);
    // The next rotation fills the view records by list position, whatever they held before.
    TransformMesh(QuadCount);
    EXPECT_EQ(ViewQuads[0]->Corners[0].Z, 0);
    EXPECT_EQ(ViewQuads[2]->Corners[0].Z, 256);
}

TEST_F(ViewTest, OneQuadStaysAndNoQuadsIsNothing) {
    UseMesh({Square(0, 0, 0)});
    OrderByDepth(ViewParameters{.Distance = 1024});
    EXPECT_EQ(ViewQuads[0], &view_[0]);
    UseMesh({});
    OrderByDepth(ViewParameters{.Distance = 1024});
    EXPECT_EQ(QuadCount, 0);
}

}  // namespace
}  // namespace mesh3d
