// One frame of shadeview, unpaced and without its keyboard poll: the turning mesh drawn on page
// 2 (outlined, or depth-sorted and shaded), the overlay, the copy to the screen and the clear;
// beside the page baseline, the copy and the clear alone.
#include <benchmark/benchmark.h>

#include "mesh3d/mesh.h"
#include "mesh3d/trig.h"
#include "pc/testing.h"
#include "shadeview/render.h"
#include "shadeview/view.h"
#include "vgakit/gtext.h"
#include "vgakit/screen.h"

namespace {

void Boot(bool heap_cache = true) {
    pc::testing::boot({.paced = false, .heap_cache = heap_cache});
    vgakit::StartScreen();
    vgakit::StartGText();
    vgakit::OpenGraphics(2);
    vgakit::SetActivePage(2);
    mesh3d::BuildTrigTables();
}

void Finish() {
    vgakit::CloseGraphics();
    mesh3d::FreeMesh();
}

void BM_PageBaseline(benchmark::State& state) {
    Boot();
    for (auto _ : state) {
        vgakit::CopyPage(2, 1);
        vgakit::FastClearPage(0);
        benchmark::ClobberMemory();
    }
    Finish();
}
BENCHMARK(BM_PageBaseline);

// Arguments: grid size, shaded (1) or outlined (0), the heap's small-block cache on (1) or off.
void BM_Frame(benchmark::State& state) {
    Boot(state.range(2) != 0);
    const auto grid = int32_t(state.range(0));
    mesh3d::GenerateGrid(mesh3d::DopplerSine, -10, 10, -10, 10, grid, grid, false);
    shadeview::ViewState view;
    view.ShadedMode = state.range(1) != 0;
    view.AutoRotate = true;  // a new view, and a new depth order, every frame
    for (auto _ : state) {
        shadeview::StepAngles(view);
        shadeview::DrawMesh(view);
        shadeview::DrawOverlay(shadeview::FrameTimeText(1), view);
        vgakit::CopyPage(2, 1);
        vgakit::FastClearPage(0);
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = mesh3d::QuadCount;
    Finish();
}
BENCHMARK(BM_Frame)
    ->ArgNames({"grid", "shaded", "cache"})
    ->Args({63, 1, 1})
    ->Args({63, 0, 1})
    ->Args({30, 1, 1})
    ->Args({63, 1, 0})
    ->Args({63, 0, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
