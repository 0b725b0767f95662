// The page baseline of every frame loop (clear and copy of a 64000-byte page) in host time, and
// the palette operations in machine time: a palette write spans three retraces, a fade step
// adds its delay.
#include <benchmark/benchmark.h>

#include <chrono>

#include "gfx13/fade_steps.h"
#include "gfx13/graph.h"
#include "pc/clock.h"
#include "pc/testing.h"

namespace {

void boot() {
    pc::testing::boot({.paced = false});
    gfx13::set_graphics_mode();
}

void BM_ClearPage(benchmark::State& state) {
    boot();
    gfx13::alloc_page();
    uint8_t colour = 0;
    for (auto _ : state) {
        gfx13::clear_page(colour++, gfx13::back_page);
        benchmark::ClobberMemory();
    }
    gfx13::free_page();
    state.SetBytesProcessed(state.iterations() * gfx13::kPageBytes);
}
BENCHMARK(BM_ClearPage);

void BM_CopyPage(benchmark::State& state) {
    boot();
    gfx13::alloc_page();
    gfx13::clear_page(1, gfx13::back_page);
    for (auto _ : state) {
        gfx13::copy_page(gfx13::back_page, gfx13::kScreen);
        benchmark::ClobberMemory();
    }
    gfx13::free_page();
    state.SetBytesProcessed(state.iterations() * gfx13::kPageBytes);
}
BENCHMARK(BM_CopyPage);

// What a frame loop pays before it draws anything.
void BM_CopyAndClearFrame(benchmark::State& state) {
    boot();
    gfx13::alloc_page();
    for (auto _ : state) {
        gfx13::copy_page(gfx13::back_page, gfx13::kScreen);
        gfx13::clear_page(0, gfx13::back_page);
        benchmark::ClobberMemory();
    }
    gfx13::free_page();
}
BENCHMARK(BM_CopyAndClearFrame);

// Reports machine time as the iteration time, host time as a counter.
template <typename Body>
void in_machine_time(benchmark::State& state, Body body) {
    double host_s = 0;
    for (auto _ : state) {
        const int64_t start = pc::testing::now_ns();
        const auto host_start = std::chrono::steady_clock::now();
        body();
        host_s +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - host_start).count();
        state.SetIterationTime(double(pc::testing::now_ns() - start) / pc::kSecondNs);
    }
    state.counters["host_us"] = benchmark::Counter(host_s * 1e6 / double(state.iterations()));
}

void BM_WritePalette(benchmark::State& state) {
    boot();
    gfx13::Palette pal;
    for (size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<uint8_t>(i % 64);
    in_machine_time(state, [&] { gfx13::write_palette(pal); });
}
BENCHMARK(BM_WritePalette)->UseManualTime()->Unit(benchmark::kMillisecond);

// One step of skyintro's picture fade: a step of the working palette, 15 ms, a palette write.
void BM_FadeStep(benchmark::State& state) {
    boot();
    gfx13::Palette target, work{};
    target.fill(63);
    in_machine_time(state, [&] {
        gfx13::fade_in_step(work, target);
        pc::testing::pass_ns(15'000'000);
        gfx13::write_palette(work);
    });
}
BENCHMARK(BM_FadeStep)->UseManualTime()->Unit(benchmark::kMillisecond);

// A whole fade in with 15 ms steps and a fade out with 5 ms steps, as skyintro runs them.
void BM_FadeIn15(benchmark::State& state) {
    boot();
    gfx13::Palette target;
    target.fill(63);
    in_machine_time(state, [&] { gfx13::fade_in(target, 15); });
}
BENCHMARK(BM_FadeIn15)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FadeOut5(benchmark::State& state) {
    boot();
    in_machine_time(state, [&] {
        gfx13::set_all_dac(63);
        gfx13::fade_out(5);
    });
}
BENCHMARK(BM_FadeOut5)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
