// bench-links: pc_display_terminal
// The terminal display's work per refresh: composing the terminal's picture of a frame and
// sending the cells that changed, for the text screen and for mode 13h full size and scaled.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/display/term_layout.h"
#include "pc/display/term_render.h"

namespace {

using namespace pc::display;

TermControls controls() {
    TermControls c;
    c.move = [](int row, int column) {
        return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    };
    c.clear = "\x1b[H\x1b[2J";
    return c;
}

// A wireframe-like frame: lines every 7 pixels that shift by one pixel each refresh, so that
// most of the picture changes, as in a turning mesh.
void BM_GraphicsFrame(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    std::vector<uint8_t> pixels(64000);
    std::array<pc::DacEntry, 256> dac{};
    for (int i = 0; i < 256; ++i)
        dac[i] = {static_cast<uint8_t>(i / 4), static_cast<uint8_t>(i / 4), 63};
    Frame frame;
    frame.mode = pc::kModeGraphics;
    frame.pixels = pixels.data();
    frame.dac = dac.data();
    Renderer renderer(controls(), ColourDepth::indexed256);
    std::string out;
    size_t bytes = 0;
    int shift = 0;
    for (auto _ : state) {
        ++shift;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                pixels[y * 320 + x] = ((x + shift) % 7 == 0 || (y + shift) % 7 == 0) ? 255 : 0;
        out.clear();
        renderer.draw(compose(frame, columns, rows, ColourDepth::indexed256, "bench"), out);
        bytes += out.size();
    }
    state.counters["bytes_per_frame"] =
        benchmark::Counter(static_cast<double>(bytes) / state.iterations());
}
BENCHMARK(BM_GraphicsFrame)->Args({320, 100})->Args({80, 24})->Args({160, 50});

// The text screen with one changed cell per refresh, as at a menu.
void BM_TextFrameOneCell(benchmark::State& state) {
    std::array<uint8_t, 4000> text{};
    for (int i = 0; i < 2000; ++i) text[2 * i] = 0xB1, text[2 * i + 1] = 0x0F;
    Frame frame;
    frame.text = text.data();
    Renderer renderer(controls(), ColourDepth::indexed256);
    std::string out;
    int i = 0;
    for (auto _ : state) {
        text[2 * (i++ % 2000)] ^= 1;
        out.clear();
        renderer.draw(compose(frame, 120, 40, ColourDepth::indexed256, "bench"), out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TextFrameOneCell);

}  // namespace
