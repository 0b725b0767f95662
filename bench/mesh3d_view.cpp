// The engine's share of a frame for the 900-quad Doppler sine: the rotation of every corner,
// the depth keys with the sort, and the projection of every corner.
#include <benchmark/benchmark.h>

#include "mesh3d/mesh.h"
#include "mesh3d/trig.h"
#include "mesh3d/view.h"

namespace {

// Times three stages of the engine's view pipeline on one mesh. The mesh, its trig tables and the
// current rotation are shared library state, so each benchmark builds the grid before its loop and
// frees it after. Within a frame the order is fixed: set the rotation, transform the corners, then
// sort or project the result.
const mesh3d::ViewParameters kView{.Distance = 7680, .CentreX = 160, .CentreY = 90};

void BuildDoppler() {
    mesh3d::GenerateGrid(mesh3d::DopplerSine, -10, 10, -10, 10, 30, 30, false);
    mesh3d::BuildTrigTables();
}

void BM_RotateMesh(benchmark::State& state) {
    BuildDoppler();
    int16_t angle = 0;
    for (auto _ : state) {
        mesh3d::BuildRotation(250, angle, 30);
        mesh3d::TransformMesh(mesh3d::QuadCount);
        // Steps of 3 degrees wrap from 357 back to 0, so the views repeat after 120 iterations.
        angle = static_cast<int16_t>((angle + 3) % 360);
        benchmark::ClobberMemory();
    }
    mesh3d::FreeMesh();
}
BENCHMARK(BM_RotateMesh);

void BM_OrderByDepth(benchmark::State& state) {
    BuildDoppler();
    int16_t angle = 0;
    for (auto _ : state) {
        mesh3d::BuildRotation(250, angle, 30);
        // The sort needs freshly turned corners, so this time includes the rotation; subtract
        // BM_RotateMesh's to get the ordering alone.
        mesh3d::TransformMesh(mesh3d::QuadCount);
        mesh3d::OrderByDepth(kView);
        angle = static_cast<int16_t>((angle + 3) % 360);
        benchmark::ClobberMemory();
    }
    mesh3d::FreeMesh();
}
BENCHMARK(BM_OrderByDepth);

void BM_ProjectMesh(benchmark::State& state) {
    BuildDoppler();
    mesh3d::BuildRotation(250, 0, 30);
    mesh3d::TransformMesh(mesh3d::QuadCount);
    for (auto _ : state) {
        int32_t sum = 0;
        for (int16_t i = 0; i < mesh3d::QuadCount; ++i) {
            for (const mesh3d::Corner& c : mesh3d::ViewQuads[i]->Corners) {
                const mesh3d::ScreenPoint p = mesh3d::ProjectCorner(c, kView);
                sum += p.X + p.Y;
            }
        }
        // Using the sum keeps the compiler from dropping the projections.
        benchmark::DoNotOptimize(sum);
    }
    mesh3d::FreeMesh();
}
BENCHMARK(BM_ProjectMesh);

}  // namespace
