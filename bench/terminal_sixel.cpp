// Mode 13h as sixel images, orbits-like frames at xterm's 80x24 cells of 6x13 (a 396x297
// picture) and at a 1920x1080 terminal's 1440x1080: the display's own encoder beside Debian's
// libchafa drawing the same frames (from RGBA, as it takes them, for a terminal it knows speaks
// sixels), cost and bytes per frame.
#include <benchmark/benchmark.h>
#include <chafa.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "orbits_like.h"
#include "pc/terminal/sixel.h"
#include "pc/video.h"

namespace {

void BM_SixelOwnEncoder(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = width * 3 / 4;
    OrbitsLike orbits;
    std::string out;
    size_t bytes = 0;
    int n = 0;
    for (auto _ : state) {
        orbits.frame(n++);
        out.clear();
        pc::display::append_sixel(out, orbits.pixels.data(), orbits.dac.data(), width, height);
        bytes += out.size();
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / state.iterations();
}
BENCHMARK(BM_SixelOwnEncoder)->Arg(396)->Arg(1440)->Unit(benchmark::kMicrosecond);

void BM_SixelChafa(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = width * 3 / 4;
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_INDEXED_256);
    chafa_canvas_config_set_cell_geometry(config, 6, 13);
    chafa_canvas_config_set_geometry(config, width / 6, height / 13);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    gchar* envp[] = {const_cast<gchar*>("TERM=mlterm"), nullptr};
    ChafaTermInfo* term = chafa_term_db_detect(chafa_term_db_get_default(), envp);
    OrbitsLike orbits;
    std::vector<uint8_t> rgba(64000 * 4);
    size_t bytes = 0;
    int n = 0;
    for (auto _ : state) {
        orbits.frame(n++);
        for (int i = 0; i < 64000; ++i) {
            const pc::DacEntry& c = orbits.dac[orbits.pixels[i]];
            for (int k = 0; k < 3; ++k) rgba[4 * i + k] = pc::widen_dac(c[k]);
            rgba[4 * i + 3] = 255;
        }
        chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), 320, 200,
                                     320 * 4);
        GString* s = chafa_canvas_print(canvas, term);
        bytes += s->len;
        g_string_free(s, TRUE);
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / state.iterations();
    chafa_term_info_unref(term);
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
}
BENCHMARK(BM_SixelChafa)->Arg(396)->Arg(1440)->Unit(benchmark::kMicrosecond);

}  // namespace
