/*
 * Draws one complete frame off screen and then shows it. The angles must be wrapped before the
 * rotation is built, and the mesh transformed before it is sorted or projected.
 */
#include "surfview/frame.h"

#include "gfx13/graph.h"
#include "mesh3d/mesh.h"
#include "mesh3d/view.h"

namespace surfview {

namespace {

constexpr uint8_t kBackground = 0;
constexpr uint8_t kOutline = 255;

}  // namespace

void RenderFrame(ViewState& s) {
    using namespace mesh3d;
    PrepareAngles(s);
    BuildRotation(s.AngleX, s.AngleY, s.AngleZ);
    TransformMesh(QuadCount);
    if (s.HiddenMode) OrderByDepth(s.View);

    const uint16_t page = gfx13::back_page;
    for (int16_t i = 0; i < QuadCount; ++i) {
        const Quad& q = *ViewQuads[i];
        // A corner at or behind the eye has no place on the screen; its quad is left out.
        if (!QuadInFrontOfEye(q, s.View)) continue;
        ScreenPoint p[4];
        for (int j = 0; j < 4; ++j) p[j] = ProjectCorner(q.Corners[j], s.View);
        if (s.HiddenMode) {
            // Filling before outlining lets each quad cover the lines of those drawn earlier,
            // farther away.
            gfx13::fill_quad(p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, p[3].X, p[3].Y,
                             kBackground, page);
        }
        for (int j = 0; j < 4; ++j) {
            const ScreenPoint& a = p[j];
            // The modulo joins corner 3 back to corner 0.
            const ScreenPoint& b = p[(j + 1) % 4];
            gfx13::draw_line(a.X, a.Y, b.X, b.Y, kOutline, page);
        }
    }
    gfx13::copy_page(page, gfx13::kScreen);
    // Leaves an empty page for the next frame.
    gfx13::clear_page(kBackground, page);
}

}  // namespace surfview
