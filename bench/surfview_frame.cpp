// One surfview frame, unpaced: rotation, depth order in hidden mode, projection, drawing into
// the off-screen page, the copy to the screen and the clear; beside the page clear-and-copy
// every frame pays whatever it draws.
#include <benchmark/benchmark.h>

#include "gfx13/graph.h"
#include "mesh3d/mesh.h"
#include "mesh3d/trig.h"
#include "pc/testing.h"
#include "surfview/controls.h"
#include "surfview/frame.h"

namespace {

void Boot() {
    pc::testing::boot({.paced = false});
    gfx13::set_graphics_mode();
    gfx13::alloc_page();
    gfx13::clear_page(0, gfx13::back_page);
}

void Finish() {
    gfx13::free_page();
    mesh3d::FreeMesh();
}

void BM_PageClearAndCopy(benchmark::State& state) {
    Boot();
    for (auto _ : state) {
        gfx13::copy_page(gfx13::back_page, gfx13::kScreen);
        gfx13::clear_page(0, gfx13::back_page);
        benchmark::ClobberMemory();
    }
    Finish();
}
BENCHMARK(BM_PageClearAndCopy);

// A turning view of a menu choice's grid; auto-rotation makes every frame a new picture.
void Frames(benchmark::State& state, char choice, bool hidden) {
    Boot();
    surfview::ViewState s;
    if (choice == '1') {
        mesh3d::GenerateGrid(mesh3d::Paraboloid, -1, 1, -1, 1, 15, 15, false);
        s.View.Distance = 1024;
    } else {
        mesh3d::GenerateGrid(mesh3d::DopplerSine, -10, 10, -10, 10, 30, 30, false);
        s.View.Distance = 7680;
    }
    mesh3d::BuildTrigTables();
    surfview::StartView(s);
    s.HiddenMode = hidden;
    s.AutoRotate = true;
    for (auto _ : state) {
        surfview::RenderFrame(s);
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = mesh3d::QuadCount;
    Finish();
}

void BM_Choice3Wireframe(benchmark::State& state) {
    Frames(state, '3', false);
}
void BM_Choice3HiddenLine(benchmark::State& state) {
    Frames(state, '3', true);
}
void BM_Choice1Wireframe(benchmark::State& state) {
    Frames(state, '1', false);
}
void BM_Choice1HiddenLine(benchmark::State& state) {
    Frames(state, '1', true);
}
BENCHMARK(BM_Choice3Wireframe);
BENCHMARK(BM_Choice3HiddenLine);
BENCHMARK(BM_Choice1Wireframe);
BENCHMARK(BM_Choice1HiddenLine);

}  // namespace
