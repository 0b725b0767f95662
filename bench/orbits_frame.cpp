// One frame of orbits, unpaced (clear, model step, scene, status, key poll, copy), beside the
// page baseline every frame loop pays (clear and copy alone), and at the zooms that draw most.
#include <benchmark/benchmark.h>

#include <functional>

#include "gfx13/graph.h"
#include "orbits/simulator.h"
#include "pc/testing.h"

namespace {

// A headless machine with no pacing, in mode 13h with the page and the bodies of the program.
void start() {
    pc::testing::boot({.paced = false});
    orbits::build_bodies();
    gfx13::set_graphics_mode();
    gfx13::alloc_page();
    orbits::set_colours();
}

void stop() {
    gfx13::free_page();
    orbits::free_bodies();
}

void BM_PageBaseline(benchmark::State& state) {
    start();
    for (auto _ : state) {
        gfx13::clear_page(0, gfx13::back_page);
        gfx13::copy_page(gfx13::back_page, gfx13::kScreen);
        benchmark::ClobberMemory();
    }
    stop();
}
BENCHMARK(BM_PageBaseline);

void frames(benchmark::State& state, const std::function<void(orbits::View&)>& set) {
    start();
    orbits::View view;
    set(view);
    for (auto _ : state) {
        orbits::run_frame(view);
        benchmark::ClobberMemory();
    }
    stop();
}

void BM_Frame(benchmark::State& state) {
    frames(state, [](orbits::View&) {});
}
BENCHMARK(BM_Frame);

void BM_FrameWithoutLabels(benchmark::State& state) {
    frames(state, [](orbits::View& v) { v.labels_on = false; });
}
BENCHMARK(BM_FrameWithoutLabels);

// Planets magnified 1.5^20 times: every circle larger than the 16-bit range, walked in full.
void BM_FrameGiantCircles(benchmark::State& state) {
    frames(state, [](orbits::View& v) {
        for (int i = 0; i < 20; ++i) orbits::apply_key(v, 0, 59);  // F1
        for (int i = 0; i < 20; ++i) orbits::apply_key(v, 0, 61);  // F3
    });
}
BENCHMARK(BM_FrameGiantCircles);

}  // namespace
