// The window display's cost of one frame: drawing the picture (text cells through the VGA font,
// or mode 13h through the DAC), the machine thread's part of `present`, and the whole process's
// CPU per shown frame at 70 frames a second (which includes the window thread's scaling and
// SDL's present), beside a plain SDL program presenting the same picture in the same window.
// The window needs an X display (DISPLAY); without one those are skipped.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "pc/display/picture.h"
#include "pc/psf.h"
#include "pc/scale/area_scale.h"
#include "pc/window/window.h"

namespace {

using namespace pc::display;

Cp437Font console_font() {
    std::string error;
    auto font = load_psf(console_font_path(), error);
    return font ? cp437_glyphs(*font) : Cp437Font{};
}

// A busy text screen: every code and attribute, with the cursor shown.
Snapshot text_screen() {
    Snapshot s;
    for (int i = 0; i < kTextBytes / 2; ++i) {
        s.text[i * 2] = uint8_t(i);
        s.text[i * 2 + 1] = uint8_t(i * 7 & 0x7F);
    }
    s.cursor.start = 12;
    s.cursor.end = 13;
    return s;
}

Snapshot graphics_screen() {
    Snapshot s;
    s.mode = pc::kModeGraphics;
    for (int i = 0; i < kGraphicsBytes; ++i) s.pixels[i] = uint8_t(i * 13 / 7);
    s.dac = pc::standard_vga_palette();
    s.pointer.shown = true;
    return s;
}

void RenderText720x400(benchmark::State& state) {
    const Cp437Font font = console_font();
    const Snapshot s = text_screen();
    Picture p;
    for (auto _ : state) {
        render(s, font, Blink{}, true, p);
        benchmark::DoNotOptimize(p.pixels.data());
    }
}
BENCHMARK(RenderText720x400)->Unit(benchmark::kMicrosecond);

void RenderGraphics320x200(benchmark::State& state) {
    const Snapshot s = graphics_screen();
    Picture p;
    for (auto _ : state) {
        render(s, Cp437Font{}, Blink{}, true, p);
        benchmark::DoNotOptimize(p.pixels.data());
    }
}
BENCHMARK(RenderGraphics320x200)->Unit(benchmark::kMicrosecond);

// The area filter drawing a whole frame (mode 13h or text) at the size it is shown.
void AreaScaleWholeFrame(benchmark::State& state) {
    const Snapshot s = state.range(0) ? text_screen() : graphics_screen();
    Picture p;
    render(s, console_font(), Blink{}, false, p);
    const int w = int(state.range(1)), h = w * 3 / 4;
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | uint32_t(i) * 0x010101u;
    std::vector<uint32_t> out(size_t(w) * h);
    AreaScaler scaler;
    for (auto _ : state) {
        scaler.draw(p, colours, w, h, out.data(), w);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(AreaScaleWholeFrame)
    ->ArgsProduct({{0, 1}, {960, 1440, 2560}})
    ->ArgNames({"text", "width"})
    ->Unit(benchmark::kMillisecond);

std::unique_ptr<Display> open_window(benchmark::State& state) {
    auto window = make_window("window_present", Options{});
    if (!window) {
        state.SkipWithError(("no window: " + window.error()).c_str());
        return nullptr;
    }
    return std::move(*window);
}

// The machine thread's part: compare with the last frame, copy, wake the window thread.
void PresentMachineSide(benchmark::State& state) {
    auto window = open_window(state);
    if (!window) return;
    Snapshot a = graphics_screen(), b = a;
    b.pixels[1000] ^= 1;
    const bool changing = state.range(0);
    uint64_t n = 0;
    for (auto _ : state) {
        window->present((changing && (n++ & 1) ? b : a).frame());
    }
    window->restore();
}
BENCHMARK(PresentMachineSide)->Arg(0)->Arg(1)->ArgNames({"changed"})->Unit(benchmark::kMicrosecond);

double process_cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The process's CPU since `cpu_before` over `frames` frames at 70 a second, as counters.
void report_cpu(benchmark::State& state, double cpu_before, uint64_t frames) {
    const double per_frame = (process_cpu_ms() - cpu_before) / double(frames);
    state.counters["cpu_ms_per_frame"] = per_frame;
    state.counters["cpu_percent"] = per_frame * 70 / 10;
}

// Every refresh a changed frame, as a program that animates: CPU of the whole process per
// frame (the window thread draws, scales and presents each one it shows).
void WindowCpuPerFrameAt70Hz(benchmark::State& state) {
    auto window = open_window(state);
    if (!window) return;
    Snapshot a = state.range(0) ? text_screen() : graphics_screen(), b = a;
    b.text[0] ^= 1;
    b.pixels[0] ^= 1;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / 70);
    auto next = std::chrono::steady_clock::now();
    const double cpu_before = process_cpu_ms();
    uint64_t n = 0;
    for (auto _ : state) {
        window->present((n++ & 1 ? b : a).frame());
        next += period;
        std::this_thread::sleep_until(next);
    }
    report_cpu(state, cpu_before, n);
    window->restore();
}
BENCHMARK(WindowCpuPerFrameAt70Hz)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"text"})
    ->Iterations(350)
    ->Unit(benchmark::kMillisecond);

// The reference: a plain SDL program showing the same picture (320x200, or 720x400 for text) in
// a window of the size the programs open at on a 1280x1024 screen, 960x720, at 70 frames a second:
// one streaming texture updated through a palette, one linear copy to the 4:3 window, one present.
void PlainSdlPresentAt70Hz(benchmark::State& state) {
    const Snapshot s = state.range(0) ? text_screen() : graphics_screen();
    Picture picture;
    render(s, console_font(), Blink{}, false, picture);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, picture.width, picture.height)
                 : nullptr;
    if (!texture) {
        state.SkipWithError(SDL_GetError());
        SDL_Quit();
        return;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | uint32_t(i) * 0x010101u;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / 70);
    auto next = std::chrono::steady_clock::now();
    const double cpu_before = process_cpu_ms();
    uint64_t n = 0;
    for (auto _ : state) {
        void* texels;
        int pitch;
        SDL_LockTexture(texture, nullptr, &texels, &pitch);
        for (int y = 0; y < picture.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
            const uint8_t* in = &picture.pixels[size_t(y) * picture.width];
            for (int x = 0; x < picture.width; ++x) row[x] = colours[uint8_t(in[x] + n)];
        }
        SDL_UnlockTexture(texture);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        ++n;
        next += period;
        std::this_thread::sleep_until(next);
    }
    report_cpu(state, cpu_before, n);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(PlainSdlPresentAt70Hz)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"text"})
    ->Iterations(350)
    ->Unit(benchmark::kMillisecond);

}  // namespace
