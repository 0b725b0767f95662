/*
 * Turns the mesh by the state's angles and paints it on the active page, then writes the overlay
 * texts over it. The mesh must be rotated and transformed before it is sorted, and both ways of
 * drawing project their corners from the same list of view quads.
 */
#include "shadeview/render.h"

#include "mesh3d/mesh.h"
#include "mesh3d/view.h"
#include "vgakit/gtext.h"
#include "vgakit/screen.h"

namespace shadeview {

namespace {

constexpr uint8_t kWhite = 255;
constexpr int kPrefetchAhead = 16;  // quads ahead

// One polygon, emptied and refilled for every face.
vgakit::Polygon Face;

}  // namespace

void DrawMesh(const ViewState& state) {
    using namespace mesh3d;
    BuildRotation(state.AngleX, state.AngleY, state.AngleZ);
    TransformMesh(QuadCount);
    // Only filled faces cover one another, so outlines skip the sort.
    if (state.ShadedMode) OrderByDepth(state.View);
    for (int16_t i = 0; i < QuadCount; ++i) {
        // The records are met in depth order, which no cache can foresee.
        if (i + kPrefetchAhead < QuadCount) __builtin_prefetch(ViewQuads[i + kPrefetchAhead]);
        ScreenPoint s[4];
        for (int j = 0; j < 4; ++j) s[j] = ProjectCorner(ViewQuads[i]->Corners[j], state.View);
        if (state.ShadedMode) {
            Face.Init();
            for (const ScreenPoint& p : s) Face.AddVertex(p.X, p.Y);
            // The loop counts from 0 but places count from 1, so the last and closest face gets
            // the full shade 63.
            vgakit::FillPolygon(0, 0, Face, ShadeOf(i + 1, QuadCount));
            Face.Done(false);
        } else {
            for (int j = 0; j < 4; ++j) {
                const ScreenPoint& a = s[j];
                // The modulo joins corner 3 back to corner 0.
                const ScreenPoint& b = s[(j + 1) % 4];
                vgakit::DrawLine(a.X, a.Y, b.X, b.Y, kWhite);
            }
        }
    }
}

void DrawOverlay(std::string_view frameTime, const ViewState& state) {
    using vgakit::DrawText;
    DrawText(1, 1, kWhite, "Rate:");
    DrawText(35, 1, kWhite, frameTime);
    DrawText(1, 10, kWhite, "Angle X:");
    DrawText(40, 10, kWhite, AngleText(state.AngleX));
    DrawText(1, 20, kWhite, "Angle Y:");
    DrawText(40, 20, kWhite, AngleText(state.AngleY));
    DrawText(1, 30, kWhite, "Angle Z:");
    DrawText(40, 30, kWhite, AngleText(state.AngleZ));
}

}  // namespace shadeview
