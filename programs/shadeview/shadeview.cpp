/*
 * Checks the grid size, builds the mesh and repeats frames until Esc. Each frame steps the angles,
 * draws on page 2, copies the finished picture to page 1 and clears page 2 again, so drawing in
 * progress stays off the screen. State carries angles and modes between frames, and the first tick
 * counter, set when the screen opens, times them.
 */
#include "shadeview/shadeview.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "mesh3d/mesh.h"
#include "mesh3d/trig.h"
#include "pc/crt.h"
#include "pc/runtime.h"
#include "shadeview/render.h"
#include "shadeview/view.h"
#include "vgakit/gtext.h"
#include "vgakit/objects.h"
#include "vgakit/screen.h"
#include "vgakit/ticktimer.h"

namespace shadeview {

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint16_t kFrameStart = 60000;
constexpr uint8_t kBadGridSizeExitCode = 2;

ViewState State;

// The first command-line argument, if there is one.
std::optional<std::string_view> FirstArgument() {
    const auto& args = pc::args();
    if (args.empty()) return std::nullopt;
    return std::string_view(args[0]);
}

void OpenScreen() {
    using namespace vgakit;
    OpenGraphics(2);
    SetActivePage(1);
    ClearPage(0);
    SetActivePage(2);
    ClearPage(0);
    SetTickRate(100);
    TickCounters[0] = kFrameStart;
    for (uint8_t i = 1; i <= 64; ++i) SetColour(i, i, i, i);
    SetColour(255, 63, 63, 63);
}

// One pass of the loop; false when Esc ends it.
bool RunFrame() {
    using namespace vgakit;
    StepAngles(State);
    DrawMesh(State);
    // The interval runs from here in one frame to here in the next.
    const std::string frameTime = FrameTimeText(uint16_t(kFrameStart - TickCounters[0]));
    TickCounters[0] = kFrameStart;
    DrawOverlay(frameTime, State);
    CopyPage(2, 1);
    FastClearPage(0);
    uint8_t key = 0, extended = 0;
    if (pc::crt::key_pressed()) {
        // An extended key arrives as 0 followed by its scan code, so a second read is due only
        // after a 0.
        key = pc::crt::read_key();
        if (key == 0) extended = pc::crt::read_key();
    }
    ApplyKey(State, key, extended);
    return key != kEsc;
}

}  // namespace

void Main() {
    vgakit::StartObjects();
    vgakit::StartScreen();
    vgakit::StartGText();
    vgakit::StartTickTimer();

    const std::optional<int16_t> gridSize = GridSizeOf(FirstArgument());
    if (!gridSize) {
        std::fputs("usage: shadeview GRIDSIZE (a whole number from 1 to 63)\n", stderr);
        pc::halt(kBadGridSizeExitCode);
    }
    mesh3d::BuildTrigTables();
    mesh3d::GenerateGrid(mesh3d::DopplerSine, -10, 10, -10, 10, *gridSize, *gridSize, true);
    State = ViewState{};
    OpenScreen();
    while (RunFrame()) {
    }
    vgakit::CloseGraphics();
    mesh3d::FreeMesh();
}

}  // namespace shadeview
