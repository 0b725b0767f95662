// The terminal display's work per refresh: composing the terminal's picture of a frame and
// sending the cells that changed, for the text screen and for mode 13h full size and scaled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "orbits_like.h"
#include "pc/terminal/layout.h"
#include "pc/terminal/render.h"
#include "pc/video.h"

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

// The display's compose and changed-cell renderer on orbits-like frames.
void BM_OrbitsFrame(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    OrbitsLike orbits;
    Renderer renderer(controls(), ColourDepth::indexed256);
    std::string out;
    int n = 0;
    for (auto _ : state) {
        out.clear();
        renderer.draw(compose(orbits.frame(n++), columns, rows, ColourDepth::indexed256, "bench"),
                      out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_OrbitsFrame)->Args({320, 100})->Args({80, 25})->Args({320, 120});

// The reference: a lean compose and changed-cell writer for the same frames, as small as such a
// display can be: each target pixel the machine's pixel it falls in through precomputed column
// and row maps, half-block cells packed in a word, compared with the last frame's, a cursor
// move and 256-colour SGR where a run of changed cells starts.
void BM_OrbitsFrameLeanReference(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    const GraphicsPlace g = graphics_place(columns, rows);
    std::vector<int> xs(g.width), ys(g.height);
    for (int x = 0; x < g.width; ++x) xs[x] = x * 320 / g.width;
    for (int y = 0; y < g.height; ++y) ys[y] = y * 200 / g.height;
    std::vector<uint32_t> shown(static_cast<size_t>(g.width) * (g.height / 2), ~0u);
    OrbitsLike orbits;
    std::string out;
    int n = 0;
    for (auto _ : state) {
        const Frame f = orbits.frame(n++);
        std::array<uint8_t, 256> palette;
        for (int i = 0; i < 256; ++i)
            palette[i] = nearest_256({pc::widen_dac(f.dac[i][0]), pc::widen_dac(f.dac[i][1]),
                                      pc::widen_dac(f.dac[i][2])});
        out.clear();
        int last_fg = -1, last_bg = -1;
        for (int cy = 0; cy < g.height / 2; ++cy) {
            const uint8_t* upper = f.pixels + ys[2 * cy] * 320;
            const uint8_t* lower = f.pixels + ys[2 * cy + 1] * 320;
            bool in_run = false;
            for (int x = 0; x < g.width; ++x) {
                const uint32_t cell = palette[upper[xs[x]]] << 8 | palette[lower[xs[x]]];
                uint32_t& was = shown[static_cast<size_t>(cy) * g.width + x];
                if (cell == was) {
                    in_run = false;
                    continue;
                }
                was = cell;
                char buffer[48];
                char* p = buffer;
                if (!in_run)
                    p += std::snprintf(p, 16, "\x1b[%d;%dH", g.row + cy + 1, g.column + x + 1);
                const int fg = static_cast<int>(cell >> 8), bg = static_cast<int>(cell & 0xFF);
                if (fg != last_fg || bg != last_bg)
                    p += std::snprintf(p, 32, "\x1b[38;5;%d;48;5;%dm", fg, bg);
                last_fg = fg, last_bg = bg;
                out.append(buffer, static_cast<size_t>(p - buffer));
                out += fg == bg ? " " : "\u2580";
                in_run = true;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_OrbitsFrameLeanReference)->Args({320, 100})->Args({80, 25})->Args({320, 120});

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
