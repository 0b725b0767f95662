// The view of shadeview and the decisions made on it each frame: the grid size from the command
// line, the angle wrap, the keys, the grey of each face and the texts of the overlay.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mesh3d/view.h"

namespace shadeview {

inline constexpr int16_t kMaxGridSize = 63;

struct ViewState {
    bool ShadedMode = false;
    bool AutoRotate = false;
    int16_t AngleX = 230;
    int16_t AngleY = 0;
    int16_t AngleZ = 30;
    mesh3d::ViewParameters View = {7680, 0, 0, 160, 100, 1};  // Distance = Fix(30.0)
};

// The grid size written in `arg` (decimal, an optional sign): 1..63, or nullopt for anything
// else, a missing argument included.
std::optional<int16_t> GridSizeOf(const std::optional<std::string_view>& arg);

// Top of a frame: angles above 360 lose 360, then angles below 0 gain 360; with AutoRotate each
// then grows by 3 (reaching at most 363, which the tables take modulo 360).
void StepAngles(ViewState& state);

// Applies one frame's key: `key` D, I, H or R in either case, else `extended` (a scan code).
void ApplyKey(ViewState& state, uint8_t key, uint8_t extended);

// The grey of the face at 1-based `position` of `count` in depth order: 1..63.
uint8_t ShadeOf(int32_t position, int32_t count);

// A frame time of `ticks` hundredths of a second, as shown after "Rate:" (" 0.07 Sec").
std::string FrameTimeText(uint16_t ticks);

// An angle as shown after its label, 3 characters wide.
std::string AngleText(int16_t angle);

}  // namespace shadeview
