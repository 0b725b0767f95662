/*
 * Builds and frees the mesh held in two parallel pointer arrays. GenerateGrid empties the old
 * mesh, allocates a model and a view record for each cell, and fills the model corners by sampling
 * the surface function through Fix. QuadCount tells FreeMesh how many pairs to give back, so it
 * must grow with the allocations.
 */
#include "mesh3d/mesh.h"

#include <cmath>
#include <string>

#include "mesh3d/fixed.h"
#include "pc/crt.h"
#include "pc/heap.h"

namespace mesh3d {

Quad* ModelQuads[MaxQuads];
Quad* ViewQuads[MaxQuads];
int16_t QuadCount = 0;

double Paraboloid(double x, double y) {
    return x * x - y * y;
}

double CircularSine(double x, double y) {
    return std::sin(std::sqrt(x * x + y * y));
}

double DopplerSine(double x, double y) {
    // At the origin sin r / r would be 0 / 0, a NaN that Fix turns into 0; the limit is 1, hence
    // 5.
    if (x == 0.0 && y == 0.0) return 5.0;
    const double r = std::sqrt(x * x + y * y);
    return (std::sin(r) / r) * 5.0;
}

namespace {

Quad* NewQuadRecord() {
    return static_cast<Quad*>(pc::heap::alloc(QuadRecordBytes));
}

Corner SampleCorner(SurfaceFunction f, double x, double y) {
    return Corner{Fix(x), Fix(y), Fix(f(x, y))};
}

}  // namespace

bool GenerateGrid(SurfaceFunction f, int32_t X0, int32_t X1, int32_t Y0, int32_t Y1, int32_t NX,
                  int32_t NY, bool ShowFreeMemory) {
    FreeMesh();
    // The product is taken in 64 bits so that huge counts cannot wrap below the limit.
    if (NX < 1 || NY < 1 || static_cast<int64_t>(NX) * NY > MaxQuads) return false;
    // Widening before the subtraction keeps X1 - X0 from overflowing 32 bits.
    const double stepX = (static_cast<double>(X1) - X0) / NX;
    const double stepY = (static_cast<double>(Y1) - Y0) / NY;
    int16_t n = 0;
    for (int32_t r = 0; r < NY; ++r) {
        const double y = Y0 + r * stepY;
        for (int32_t k = 0; k < NX; ++k) {
            // Multiplying by the index instead of adding up steps keeps rounding errors from
            // accumulating along the row.
            const double x = X0 + k * stepX;
            ModelQuads[n] = NewQuadRecord();
            ViewQuads[n] = NewQuadRecord();
            ++n;
            QuadCount = n;  // the records taken so far stay owned by the mesh
            if (ShowFreeMemory && n % 10 == 0) {
                pc::crt::goto_xy(1, 4);
                pc::crt::write(std::to_string(pc::heap::total_free() / 1000) + "k");
            }
            Corner* c = ModelQuads[n - 1]->Corners;
            c[0] = SampleCorner(f, x, y);
            c[1] = SampleCorner(f, x + stepX, y);
            c[2] = SampleCorner(f, x + stepX, y + stepY);
            c[3] = SampleCorner(f, x, y + stepY);
        }
    }
    return true;
}

void FreeMesh() {
    for (int16_t i = 0; i < QuadCount; ++i) {
        pc::heap::release(ModelQuads[i], QuadRecordBytes);
        pc::heap::release(ViewQuads[i], QuadRecordBytes);
        ModelQuads[i] = ViewQuads[i] = nullptr;
    }
    QuadCount = 0;
}

}  // namespace mesh3d
