#include "mesh3d/view.h"

#include <cmath>
#include <utility>

#include "mesh3d/trig.h"

namespace mesh3d {

int32_t RotationMatrix[3][3];

void BuildRotation(int16_t AngleX, int16_t AngleY, int16_t AngleZ) {
    const int32_t S1 = SinTable[TableIndex(AngleX)], C1 = CosTable[TableIndex(AngleX)];
    const int32_t S2 = SinTable[TableIndex(AngleY)], C2 = CosTable[TableIndex(AngleY)];
    const int32_t S3 = SinTable[TableIndex(AngleZ)], C3 = CosTable[TableIndex(AngleZ)];
    // Every quotient truncates toward zero, inner ones before the outer product, as the system
    // forms them; the entries therefore differ from the exact rotation by a unit or two.
    const int32_t S1S2 = (S1 * S2) / 256;
    const int32_t C1S2 = (C1 * S2) / 256;
    int32_t(&M)[3][3] = RotationMatrix;
    M[0][0] = (C2 * C3) / 256;
    M[0][1] = ((-S3) * C2) / 256;
    M[0][2] = -S2;
    M[1][0] = (S1S2 * C3) / 256 + (C1 * S3) / 256;
    M[1][1] = ((-S3) * S1S2) / 256 + (C1 * C3) / 256;
    M[1][2] = (S1 * C2) / 256;
    M[2][0] = (C1S2 * C3) / 256 + ((-S1) * S3) / 256;
    M[2][1] = ((-S3) * C1S2) / 256 + ((-S1) * C3) / 256;
    M[2][2] = (C1 * C2) / 256;
}

void TransformMesh(int16_t count) {
    const int32_t(&M)[3][3] = RotationMatrix;
    for (int16_t i = 0; i < count; ++i) {
        const Corner* model = ModelQuads[i]->Corners;
        Corner* view = ViewQuads[i]->Corners;
        for (int j = 0; j < 4; ++j) {
            // 64-bit products give the 32-bit results for every coordinate that fits the
            // format, and a defined (wrapped) value for those that do not.
            const int64_t X = model[j].X, Y = model[j].Y, Z = model[j].Z;
            int32_t out[3];
            for (int k = 0; k < 3; ++k) {
                out[k] = static_cast<int32_t>((Z * M[k][2]) / 256 + (Y * M[k][1]) / 256 +
                                              (X * M[k][0]) / 256);
            }
            view[j] = Corner{out[0], out[1], out[2]};
        }
    }
}

namespace {

// n / d truncating toward zero, d >= 1. Every corner of a mesh that fits the format takes the
// 32-bit division, several times faster than the 64-bit one that covers the rest.
int64_t DivideTruncating(int64_t n, int64_t d) {
    if (n >= INT32_MIN && n <= INT32_MAX && d <= INT32_MAX) {
        return static_cast<int32_t>(n) / static_cast<int32_t>(d);
    }
    return n / d;
}

}  // namespace

ScreenPoint ProjectCorner(const Corner& c, const ViewParameters& view) {
    int64_t d = int64_t{c.Z} + view.Distance;
    if (d < 1) d = 1;
    const int64_t px = DivideTruncating((int64_t{c.X} + view.OffsetX) * 256, d) * view.Scale;
    const int64_t py = DivideTruncating((int64_t{c.Y} + view.OffsetY) * 256, d) * view.Scale;
    return ScreenPoint{static_cast<int16_t>(px + view.CentreX),
                       static_cast<int16_t>(py + view.CentreY)};
}

bool QuadInFrontOfEye(const Quad& q, const ViewParameters& view) {
    for (const Corner& c : q.Corners) {
        if (int64_t{c.Z} + view.Distance < 256) return false;
    }
    return true;
}

void ComputeDepthKey(int16_t i, const ViewParameters& view) {
    Quad& q = *ViewQuads[i];
    double sum = 0.0;
    for (int j = 3; j >= 0; --j) {
        const int64_t dx = int64_t{q.Corners[j].X} - view.OffsetX;
        const int64_t dy = int64_t{q.Corners[j].Y} - view.OffsetY;
        const int64_t dz = int64_t{q.Corners[j].Z} - view.Distance;
        // Each square is below 2^63 and their sum below 2^64, so unsigned 64 bits hold it.
        const uint64_t d = static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy) +
                           static_cast<uint64_t>(dz * dz);
        sum += std::sqrt(static_cast<double>(d));
    }
    q.DepthKey = std::llround(sum / 4.0);
}

void SortByDepth(int32_t L, int32_t R) {
    const int64_t pivot = ViewQuads[(L + R) / 2]->DepthKey;
    int32_t i = L, j = R;
    do {
        while (ViewQuads[i]->DepthKey < pivot) ++i;
        while (pivot < ViewQuads[j]->DepthKey) --j;
        if (i <= j) {
            std::swap(ViewQuads[i], ViewQuads[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (L < j) SortByDepth(L, j);
    if (i < R) SortByDepth(i, R);
}

void OrderByDepth(const ViewParameters& view) {
    if (QuadCount == 0) return;
    for (int16_t i = 0; i < QuadCount; ++i) ComputeDepthKey(i, view);
    SortByDepth(0, QuadCount - 1);
}

}  // namespace mesh3d
