// Animations of a run: what a frame costs the machine's thread (the copy it hands over) and the
// encoder's thread (drawing and compressing), for frames like orbits' (a few bodies moving over
// black, every refresh changed) and a text screen with one cell changing, in GIF and APNG.
#include "pc/capture.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "orbits_like.h"
#include "pc/video.h"

namespace {

constexpr int kFrames = 700;  // 10 s at 70 refreshes a second

struct Machine {
    OrbitsLike orbits;
    std::vector<uint8_t> text = std::vector<uint8_t>(4000, 0);

    pc::display::Frame graphics(int n) { return orbits.frame(n); }

    // A grey desktop with a counter typed into one corner, at frame `n`.
    pc::display::Frame text_screen(int n) {
        for (int i = 0; i < 4000; i += 2) {
            text[i] = 0xB1;
            text[i + 1] = 0x17;
        }
        const std::string count = std::to_string(n);
        for (size_t i = 0; i < count.size(); ++i) text[i * 2] = uint8_t(count[i]);
        pc::display::Frame f;
        f.mode = pc::kModeColourText;
        f.text = text.data();
        f.dac = orbits.dac.data();
        f.cursor.start = 0x20;  // hidden
        f.refresh = uint64_t(n);
        return f;
    }
};

// The whole of a 10 s capture, frames handed over as fast as the encoder takes them: the time
// is the encoder's per 700 frames, and the file's size a counter.
void CaptureTenSeconds(benchmark::State& state, const char* ext, bool text, bool four_thirds) {
    const std::string path = "/tmp/bench-capture-" + std::to_string(getpid()) + ext;
    Machine m;
    off_t bytes = 0;
    for (auto _ : state) {
        std::string error;
        auto capture = pc::capture::Capture::start(path, {.four_thirds = four_thirds}, error);
        if (!capture) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int n = 0; n < kFrames; ++n) capture->add(text ? m.text_screen(n) : m.graphics(n));
        if (!capture->finish(kFrames, error)) state.SkipWithError(error.c_str());
        struct stat st {};
        if (stat(path.c_str(), &st) == 0) bytes = st.st_size;
    }
    unlink(path.c_str());
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["file_bytes"] = double(bytes);
}

BENCHMARK_CAPTURE(CaptureTenSeconds, orbits_like_gif, ".gif", false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CaptureTenSeconds, orbits_like_gif_4_3, ".gif", false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CaptureTenSeconds, orbits_like_png, ".png", false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CaptureTenSeconds, text_gif, ".gif", true, false)->Unit(benchmark::kMillisecond);

// What one changed frame costs the machine's thread when the encoder keeps up (frames 2 ms
// apart, as a paced program's come 14 ms apart): the copy handed to the encoder.
void CaptureHandOver(benchmark::State& state, bool text) {
    const std::string path = "/tmp/bench-capture-" + std::to_string(getpid()) + ".gif";
    Machine m;
    std::string error;
    auto capture = pc::capture::Capture::start(path, {}, error);
    if (!capture) {
        state.SkipWithError(error.c_str());
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const pc::display::Frame f = text ? m.text_screen(n) : m.graphics(n);
        const auto t0 = std::chrono::steady_clock::now();
        capture->add(f);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        ++n;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    capture->finish(uint64_t(n), error);
    unlink(path.c_str());
}

BENCHMARK_CAPTURE(CaptureHandOver, graphics, false)
    ->UseManualTime()
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CaptureHandOver, text, true)
    ->UseManualTime()
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
