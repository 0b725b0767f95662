// The viewing half of the engine: rotation of the mesh, perspective projection and the
// far-to-near depth order, all in 32-bit fixed point (wider only where that format overflows).
#pragma once
#include <cstdint>

#include "mesh3d/mesh.h"

namespace mesh3d {

// Rebuilt each frame by BuildRotation; RotationMatrix[row][column], the system's M[row+1, col+1].
extern int32_t RotationMatrix[3][3];

// Owned by the program. Distance, OffsetX and OffsetY are fixed point; CentreX and CentreY are
// pixels. Scale multiplies the projected offsets (shadeview; 1 leaves them as they are).
struct ViewParameters {
    int16_t Distance = 0;
    int16_t OffsetX = 0;
    int16_t OffsetY = 0;
    int16_t CentreX = 160;
    int16_t CentreY = 100;
    int16_t Scale = 1;
};

struct ScreenPoint {
    int16_t X = 0;
    int16_t Y = 0;
};

// Fills RotationMatrix from the tables at the three angles (each looked up modulo 360), every
// product divided by 256 truncating toward zero as the system does.
void BuildRotation(int16_t AngleX, int16_t AngleY, int16_t AngleZ);

// Rotates quads 0..count-1 of ModelQuads into the quads referenced by ViewQuads at the same
// positions, each of the three terms of a coordinate truncated on its own. DepthKey is kept.
void TransformMesh(int16_t count);

// The screen point of a rotated corner: ((X + OffsetX) x 256) / (Z + Distance), times Scale,
// plus CentreX (and the same for Y), truncated, the low 16 bits kept. A corner at or behind the
// eye projects as if one fixed-point step in front of it; callers skip such quads with
// QuadInFrontOfEye.
ScreenPoint ProjectCorner(const Corner& c, const ViewParameters& view);

// True when every corner lies at least one model unit in front of the eye (Z + Distance >= 256).
bool QuadInFrontOfEye(const Quad& q, const ViewParameters& view);

// Sets the DepthKey of ViewQuads[i]: the mean distance of its corners from the eye's mirror
// point (OffsetX, OffsetY, Distance), rounded half away from zero, with 64-bit squares.
void ComputeDepthKey(int16_t i, const ViewParameters& view);

// The system's quicksort of ViewQuads[L..R] by ascending DepthKey (not stable).
void SortByDepth(int32_t L, int32_t R);

// ComputeDepthKey for every view quad, then SortByDepth over all of them: afterwards ViewQuads
// runs from the farthest quad to the closest.
void OrderByDepth(const ViewParameters& view);

}  // namespace mesh3d
