/*
 * Holds the rules by which keys and frames change a ViewState. ApplyKey moves the raw values
 * between frames, and PrepareAngles wraps the angles when the next frame starts, so an angle may
 * be out of range in between. StartView sets the common starting point.
 */
#include "surfview/controls.h"

#include "pc/keyboard.h"
namespace surfview {

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kUp = pc::scan_code(pc::Scan::up), kDown = pc::scan_code(pc::Scan::down),
                  kLeft = pc::scan_code(pc::Scan::left), kRight = pc::scan_code(pc::Scan::right),
                  kPgUp = pc::scan_code(pc::Scan::pg_up), kPgDn = pc::scan_code(pc::Scan::pg_dn);
constexpr int16_t kDistanceStep = 1024;  // one fixed-point unit of four model units

int16_t StepDistance(int16_t distance, int32_t step) {
    // The sum is formed in 32 bits so that a result outside int16_t can be seen before it is
    // narrowed. Both limits themselves are accepted.
    const int32_t moved = distance + step;
    return moved < INT16_MIN || moved > INT16_MAX ? distance : static_cast<int16_t>(moved);
}

}  // namespace

// BuildChoice has already set AutoRotate and Distance when RunView calls this, so resetting them
// here would discard the choice.
void StartView(ViewState& s) {
    s.HiddenMode = false;
    s.AngleX = 250;
    s.AngleY = 0;
    s.AngleZ = 30;
    s.View.OffsetX = 0;
    s.View.OffsetY = 0;
    s.View.CentreX = 160;
    s.View.CentreY = 90;
    s.View.Scale = 1;
}

void PrepareAngles(ViewState& s) {
    int16_t* angles[] = {&s.AngleX, &s.AngleY, &s.AngleZ};
    // 357, not 360, as the viewer always did: 358 and 359 come out as 1 and 2.
    for (int16_t* a : angles) {
        if (*a > 357) *a -= 357;
    }
    for (int16_t* a : angles) {
        if (*a < 0) *a += 360;
    }
    if (s.AutoRotate) {
        // This runs after the wrap, so the angles passed on can exceed 359: -2 becomes 358 and
        // then 361.
        for (int16_t* a : angles) *a += 3;
    }
}

bool ApplyKey(ViewState& s, uint8_t key, uint8_t extended) {
    if (key != 0) {
        switch (key >= 'a' && key <= 'z' ? key - 32 : key) {
            case 'D':
                s.View.Distance = StepDistance(s.View.Distance, -kDistanceStep);
                break;
            case 'I':
                s.View.Distance = StepDistance(s.View.Distance, kDistanceStep);
                break;
            case 'H':
                s.HiddenMode = !s.HiddenMode;
                break;
            case 'R':
                s.AutoRotate = !s.AutoRotate;
                break;
        }
    }
    switch (extended) {
        case kUp:
            s.AngleX += 5;
            // No wrap here: Down at angle 0 stores -5, which PrepareAngles turns into 355 for the
            // next frame.
            break;
        case kDown:
            s.AngleX -= 5;
            break;
        case kLeft:
            s.AngleY += 5;
            break;
        case kRight:
            s.AngleY -= 5;
            break;
        case kPgUp:
            s.AngleZ += 5;
            break;
        case kPgDn:
            s.AngleZ -= 5;
            break;
    }
    // Esc matches no case above, so it ends the view without changing the state.
    return key == kEsc;
}

}  // namespace surfview
