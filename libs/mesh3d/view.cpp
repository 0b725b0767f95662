#include "mesh3d/view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "mesh3d/trig.h"

namespace mesh3d {

int32_t RotationMatrix[3][3];

namespace {

// How many quads ahead the passes over the mesh ask for the records they will read.
constexpr int kPrefetchAhead = 16;

}  // namespace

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

namespace {

// Four 32-bit lanes; the rotation below uses three, one per output axis.
using Lanes = int32_t __attribute__((vector_size(16)));

// v / 256 in every lane, truncating toward zero: a negative value is raised by 255 before the
// arithmetic shift, which on its own would round toward minus infinity.
Lanes Truncate256(Lanes v) {
    return (v + ((v >> 31) & 255)) >> 8;
}

// The largest coordinate size for which TransformMesh may rotate in 32 bits: with |v| <= limit
// and every |M[k][c]| <= m, |v * M[k][c]| <= limit * m <= 2^31 - 1, so each product is exact,
// each truncated quotient is the 64-bit one and below 2^23 in size, and the sum of three stays
// below 3 * 2^23 (in any order): the same value in both widths.
int32_t Exact32BitLimit(const int32_t (&M)[3][3]) {
    int64_t m = 1;
    for (const auto& row : M) {
        for (const int32_t e : row) m = std::max(m, e < 0 ? -int64_t{e} : int64_t{e});
    }
    return static_cast<int32_t>(INT32_MAX / m);
}

// The rotated corner with 64-bit products, exact for every coordinate that fits the format and
// a defined (wrapped) value for those that do not.
Corner Rotated64(const Corner& c, const int32_t (&M)[3][3]) {
    const int64_t X = c.X, Y = c.Y, Z = c.Z;
    int32_t out[3];
    for (int k = 0; k < 3; ++k) {
        out[k] =
            static_cast<int32_t>((Z * M[k][2]) / 256 + (Y * M[k][1]) / 256 + (X * M[k][0]) / 256);
    }
    return Corner{out[0], out[1], out[2]};
}

}  // namespace

void TransformMesh(int16_t count) {
    const int32_t(&M)[3][3] = RotationMatrix;
    const int32_t limit = Exact32BitLimit(M);
    // Column c of the matrix across the lanes: lane k multiplies into output axis k.
    const Lanes column[3] = {{M[0][0], M[1][0], M[2][0], 0},
                             {M[0][1], M[1][1], M[2][1], 0},
                             {M[0][2], M[1][2], M[2][2], 0}};
    for (int16_t i = 0; i < count; ++i) {
        // After a depth sort the view records are met in no order a cache can foresee.
        if (i + kPrefetchAhead < count) {
            __builtin_prefetch(ModelQuads[i + kPrefetchAhead]);
            __builtin_prefetch(ViewQuads[i + kPrefetchAhead], 1);
        }
        const Corner* model = ModelQuads[i]->Corners;
        Corner* view = ViewQuads[i]->Corners;
        bool small = true;
        for (int j = 0; j < 4; ++j) {
            for (const int32_t v : {model[j].X, model[j].Y, model[j].Z}) {
                small &= v >= -limit && v <= limit;
            }
        }
        if (!small) {
            for (int j = 0; j < 4; ++j) view[j] = Rotated64(model[j], M);
            continue;
        }
        for (int j = 0; j < 4; ++j) {
            const Lanes r = Truncate256(model[j].Z * column[2]) +
                            Truncate256(model[j].Y * column[1]) +
                            Truncate256(model[j].X * column[0]);
            view[j] = Corner{r[0], r[1], r[2]};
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

namespace {

// The mean distance of q's corners from the eye's mirror point, rounded half away from zero.
int64_t DepthKeyOf(const Quad& q, const ViewParameters& view) {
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
    // The mean lies in 0..2^33, where trunc is exact and so is the remainder it leaves.
    const double mean = sum / 4.0;
    const int64_t whole = static_cast<int64_t>(mean);
    return whole + int64_t(mean - static_cast<double>(whole) >= 0.5);
}

// A view reference with its key beside it, so that the sort reads no quad record.
struct KeyedQuad {
    int64_t Key;
    Quad* Ref;
};
KeyedQuad Keyed[MaxQuads];

// The system's quicksort over Keyed[L..R]: the same comparisons and exchanges as on ViewQuads.
void SortKeyed(int32_t L, int32_t R) {
    const int64_t pivot = Keyed[(L + R) / 2].Key;
    int32_t i = L, j = R;
    do {
        while (Keyed[i].Key < pivot) ++i;
        while (pivot < Keyed[j].Key) --j;
        if (i <= j) {
            std::swap(Keyed[i], Keyed[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (L < j) SortKeyed(L, j);
    if (i < R) SortKeyed(i, R);
}

// Sorts Keyed[L..R] and puts the references back into ViewQuads.
void SortAndStore(int32_t L, int32_t R) {
    SortKeyed(L, R);
    for (int32_t k = L; k <= R; ++k) ViewQuads[k] = Keyed[k].Ref;
}

}  // namespace

void ComputeDepthKey(int16_t i, const ViewParameters& view) {
    ViewQuads[i]->DepthKey = DepthKeyOf(*ViewQuads[i], view);
}

void SortByDepth(int32_t L, int32_t R) {
    if (L >= R) return;
    for (int32_t k = L; k <= R; ++k) Keyed[k] = {ViewQuads[k]->DepthKey, ViewQuads[k]};
    SortAndStore(L, R);
}

void OrderByDepth(const ViewParameters& view) {
    if (QuadCount == 0) return;
    for (int16_t i = 0; i < QuadCount; ++i) {
        if (i + kPrefetchAhead < QuadCount) __builtin_prefetch(ViewQuads[i + kPrefetchAhead], 1);
        Quad& q = *ViewQuads[i];
        q.DepthKey = DepthKeyOf(q, view);
        Keyed[i] = {q.DepthKey, &q};
    }
    SortAndStore(0, QuadCount - 1);
}

}  // namespace mesh3d
