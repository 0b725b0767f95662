#include "pc/display/window_geometry.h"

#include <algorithm>

namespace pc::display {

namespace {

constexpr int kDriverWidth = 640, kDriverHeight = 200;

}  // namespace

Rect picture_rect(int w, int h) {
    if (w <= 0 || h <= 0) return {};
    // A wide output is filled to its height, a tall one to its width.
    const bool wide = int64_t{w} * 3 >= int64_t{h} * 4;
    // At 1920x1080 the output is wide: the picture is 1440x1080, starting at x = 240.
    const int pw = wide ? h * 4 / 3 : w, ph = wide ? h : w * 3 / 4;
    return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

Size initial_window_size(int desktop_w, int desktop_h) {
    // A tenth of the desktop stays free for panels and the title bar.
    int k = std::min(desktop_w * 9 / 10 / 640, desktop_h * 9 / 10 / 480);
    // A small desktop still gets 640x480, even where that does not fit.
    k = std::max(k, 1);
    return {640 * k, 480 * k};
}

Size sharp_prescale(Size source, Size target, int max_texture) {
    auto factor = [&](int src, int dst) {
        if (src <= 0) return 1;
        // Rounds up, so the enlarged source covers the target unless the texture limit cuts it:
        // 640 to 1440 gives 3.
        const int f = std::max(1, (dst + src - 1) / src);
        return std::max(1, std::min(f, max_texture / src));
    };
    return {source.w * factor(source.w, target.w), source.h * factor(source.h, target.h)};
}

DriverPoint driver_point(Rect picture, int x, int y) {
    DriverPoint p;
    if (picture.w <= 0 || picture.h <= 0) return p;
    p.inside =
        x >= picture.x && x < picture.x + picture.w && y >= picture.y && y < picture.y + picture.h;
    // Positions outside stick to the nearest edge, with inside left false. In a 1440 wide picture
    // the last column, 1439, becomes 639.
    const int dx = std::clamp(x - picture.x, 0, picture.w - 1);
    const int dy = std::clamp(y - picture.y, 0, picture.h - 1);
    p.x = static_cast<int16_t>(int64_t{dx} * kDriverWidth / picture.w);
    p.y = static_cast<int16_t>(int64_t{dy} * kDriverHeight / picture.h);
    return p;
}

}  // namespace pc::display
