// bench-links: pc_internal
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

#include "pc/video.h"

namespace {

constexpr int kFrames = 700;  // 10 s at 70 refreshes a second

struct Machine {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(64000, 0);
    std::vector<uint8_t> text = std::vector<uint8_t>(4000, 0);
    std::array<pc::DacEntry, 256> dac = pc::standard_vga_palette();

    // Twelve 6x6 bodies on circles round the middle, at frame `n`, over two axes.
    pc::display::Frame graphics(int n) {
        std::fill(pixels.begin(), pixels.end(), 0);
        for (int x = 0; x < 320; ++x) pixels[90 * 320 + x] = 1;
        for (int y = 0; y < 200; ++y) pixels[y * 320 + 160] = 1;
        for (int b = 0; b < 12; ++b) {
            const double angle = n * (0.01 + b * 0.004) + b;
            const int cx = 160 + int((10 + b * 12) * std::cos(angle));
            const int cy = 90 + int((5 + b * 7) * std::sin(angle));
            for (int y = cy - 3; y < cy + 3; ++y)
                for (int x = cx - 3; x < cx + 3; ++x)
                    if (x >= 0 && x < 320 && y >= 0 && y < 200) pixels[y * 320 + x] = 255;
        }
        pc::display::Frame f;
        f.mode = pc::kModeGraphics;
        f.pixels = pixels.data();
        f.dac = dac.data();
        f.refresh = uint64_t(n);
        return f;
    }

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
        f.dac = dac.data();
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
