// The machine's own costs: a paced headless poll loop, and the page clear and copy that every
// frame benchmark is compared with.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "pc/heap.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/testing.h"

namespace {

// 700 empty polls are 10 s of machine time on the virtual clock.
void PacedPollLoop700(benchmark::State& state) {
    for (auto _ : state) {
        pc::testing::boot();
        for (int i = 0; i < 700; ++i) benchmark::DoNotOptimize(pc::key_waiting());
    }
}
BENCHMARK(PacedPollLoop700)->Unit(benchmark::kMillisecond);

// One empty paced poll on a machine booted once, without and with the session recorded
// (PC_RECORD): a recorded poll that finds no key is only counted.
void PacedPoll(benchmark::State& state, bool recorded) {
    const std::string path = "/tmp/bench-pc-machine-" + std::to_string(getpid()) + ".pcs";
    pc::testing::boot({.record_path = recorded ? path : ""});
    for (auto _ : state) benchmark::DoNotOptimize(pc::key_waiting());
    pc::testing::boot();
    unlink(path.c_str());
}
BENCHMARK_CAPTURE(PacedPoll, plain, false);
BENCHMARK_CAPTURE(PacedPoll, recorded, true);

void PageClear64000(benchmark::State& state) {
    uint8_t* page = pc::segment(pc::kGraphicsSegment);
    uint8_t colour = 0;
    for (auto _ : state) {
        std::memset(page, ++colour, 64000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PageClear64000);

void PageCopy64000(benchmark::State& state) {
    pc::testing::boot();
    auto* back = static_cast<uint8_t*>(pc::heap::alloc(64000));
    uint8_t* screen = pc::segment(pc::kGraphicsSegment);
    for (auto _ : state) {
        std::memcpy(screen, back, 64000);
        benchmark::ClobberMemory();
    }
    pc::heap::release(back, 64000);
}
BENCHMARK(PageCopy64000);

}  // namespace
