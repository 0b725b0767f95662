/*
 * Changes a ViewState in response to keys and turns numbers into shades and display text. ApplyKey
 * leaves an angle wherever the key put it, and the next StepAngles call corrects it by at most one
 * turn. The remaining functions depend only on their arguments.
 */
#include "shadeview/view.h"

#include <cmath>
#include <cstdio>

#include "pc/keyboard.h"
namespace shadeview {

namespace {

constexpr uint8_t kUp = pc::scan_code(pc::Scan::up), kDown = pc::scan_code(pc::Scan::down),
                  kLeft = pc::scan_code(pc::Scan::left), kRight = pc::scan_code(pc::Scan::right),
                  kPgUp = pc::scan_code(pc::Scan::pg_up), kPgDn = pc::scan_code(pc::Scan::pg_dn);
constexpr int16_t kKeyStep = 5;
constexpr int16_t kAutoStep = 3;

// 16-bit signed arithmetic that wraps as the system's does.
int16_t Add16(int16_t a, int v) {
    // Adding as unsigned avoids signed overflow: 32767 plus 5 comes out as -32764.
    return int16_t(uint16_t(a) + uint16_t(v));
}

uint8_t Upper(uint8_t c) {
    return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c;
}

}  // namespace

std::optional<int16_t> GridSizeOf(const std::optional<std::string_view>& arg) {
    if (!arg) return std::nullopt;
    std::string_view s = *arg;
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Five digits at most keep the sum below within an int; a lone sign is refused here too.
    if (s.empty() || s.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // The sign is applied before the range test, so "+5" gives 5 while "-5" and "-0" are refused.
    if (negative) value = -value;
    if (value < 1 || value > kMaxGridSize) return std::nullopt;
    return int16_t(value);
}

void StepAngles(ViewState& state) {
    int16_t* angles[] = {&state.AngleX, &state.AngleY, &state.AngleZ};
    for (int16_t* a : angles) {
        // Exactly 360 stays, and only one turn is taken off per call: 725 becomes 365.
        if (*a > 360) *a = int16_t(*a - 360);
    }
    for (int16_t* a : angles) {
        if (*a < 0) *a = int16_t(*a + 360);
    }
    if (state.AutoRotate) {
        // The step comes after the wrap, so 359 leaves here as 362 and becomes 2, then 5, on the
        // next call.
        for (int16_t* a : angles) *a = Add16(*a, kAutoStep);
    }
}

void ApplyKey(ViewState& state, uint8_t key, uint8_t extended) {
    // A zero key means no plain character; the extended code is examined separately in either
    // case.
    if (key != 0) {
        switch (Upper(key)) {
            case 'D':
                // From the first scale, 1, this gives -4: the picture turns half a turn, kept.
                state.View.Scale = Add16(state.View.Scale, -kKeyStep);
                break;
            case 'I':
                state.View.Scale = Add16(state.View.Scale, kKeyStep);
                break;
            case 'H':
                state.ShadedMode = !state.ShadedMode;
                break;
            case 'R':
                state.AutoRotate = !state.AutoRotate;
                break;
            default:
                break;
        }
    }
    switch (extended) {
        case kUp:
            state.AngleX = Add16(state.AngleX, kKeyStep);
            break;
        case kDown:
            state.AngleX = Add16(state.AngleX, -kKeyStep);
            break;
        case kLeft:
            state.AngleY = Add16(state.AngleY, kKeyStep);
            break;
        case kRight:
            state.AngleY = Add16(state.AngleY, -kKeyStep);
            break;
        case kPgUp:
            state.AngleZ = Add16(state.AngleZ, kKeyStep);
            break;
        case kPgDn:
            state.AngleZ = Add16(state.AngleZ, -kKeyStep);
            break;
        default:
            break;
    }
}

uint8_t ShadeOf(int32_t position, int32_t count) {
    // Shades run from 1 at position 0 to 63 at position equal to count, which must not be zero.
    // Position 1 of 4 gives 15.5, rounded to 16, so shade 17.
    return uint8_t(std::round(double(position) / double(count) * 62.0) + 1);
}

std::string FrameTimeText(uint16_t ticks) {
    char text[32];
    // Ticks count as hundredths of a second: 5 prints as " 0.05 Sec".
    std::snprintf(text, sizeof text, "%5.2f Sec", ticks / 100.0);
    return text;
}

std::string AngleText(int16_t angle) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d", angle);
    return text;
}

}  // namespace shadeview
