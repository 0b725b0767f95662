// The mesh: quads in model coordinates, a second list of the same length for their rotated
// copies, and the grid builder with its three surface functions.
#pragma once
#include <cstdint>

namespace mesh3d {

// One corner: fixed-point X, Y, Z.
struct Corner {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Z = 0;
};

// A four-cornered face. Edges join corners 0-1, 1-2, 2-3 and 3-0 (the system's corners 1..4).
// DepthKey is 64-bit so that keys keep their order for any mesh (see ComputeDepthKey).
struct Quad {
    int64_t DepthKey = 0;
    Corner Corners[4];
};

// Each record is taken from the machine's heap and charged by this size.
inline constexpr uint32_t QuadRecordBytes = sizeof(Quad);

inline constexpr int16_t MaxQuads = 4000;

// The mesh state. Positions 0..QuadCount-1 of both lists are in use (the system's quad n is
// index n - 1). ModelQuads never changes between building and freeing; ViewQuads holds the
// rotated copies, and the depth sort reorders its references.
extern Quad* ModelQuads[MaxQuads];
extern Quad* ViewQuads[MaxQuads];
extern int16_t QuadCount;

using SurfaceFunction = double (*)(double x, double y);

// x^2 - y^2.
double Paraboloid(double x, double y);
// sin(sqrt(x^2 + y^2)).
double CircularSine(double x, double y);
// (sin r / r) x 5 with r = sqrt(x^2 + y^2); exactly 5 at the origin.
double DopplerSine(double x, double y);

// Replaces the mesh with a grid of NX x NY quads sampling f over x in X0..X1 and y in Y0..Y1,
// row by row from Y0 (quad r*NX + k is row r, column k). With ShowFreeMemory the free heap in
// thousands of bytes ("412k") is written at text column 1, row 4 after every tenth quad.
// Heap exhaustion ends the program with run-time error 203. Returns false, with the mesh left
// empty, when NX or NY is below 1 or NX x NY exceeds MaxQuads.
bool GenerateGrid(SurfaceFunction f, int32_t X0, int32_t X1, int32_t Y0, int32_t Y1, int32_t NX,
                  int32_t NY, bool ShowFreeMemory);

// Releases both records of every quad and leaves the mesh empty.
void FreeMesh();

}  // namespace mesh3d
