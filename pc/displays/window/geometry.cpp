#include "pc/window/geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace pc::display {

namespace {

constexpr int kDriverWidth = 640, kDriverHeight = 200;

}  // namespace

Rect picture_rect(int w, int h) {
    if (w <= 0 || h <= 0) return {};
    // A wide output is filled to its height, a tall one to its width.
    const bool wide = int64_t{w} * 3 >= int64_t{h} * 4;
    const int pw = wide ? h * 4 / 3 : w, ph = wide ? h : w * 3 / 4;
    return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

Rect integer_rect(Size source, int w, int h) {
    if (source.w <= 0 || source.h <= 0 || source.w > w || source.h > h) return picture_rect(w, h);
    // Among the whole factors that fit, the shape nearest 4:3, then the largest.
    int best_fx = 1, best_fy = 1;
    double best_error = 1e9;
    for (int fy = 1; fy * source.h <= h; ++fy) {
        for (int fx = 1; fx * source.w <= w; ++fx) {
            const double shape = double(fx * source.w) / double(fy * source.h);
            const double error = std::abs(std::log(shape * 3 / 4));
            if (error < best_error - 1e-9 ||
                (error < best_error + 1e-9 && fx * fy > best_fx * best_fy)) {
                best_error = error;
                best_fx = fx;
                best_fy = fy;
            }
        }
    }
    const int pw = best_fx * source.w, ph = best_fy * source.h;
    return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

std::string format_place(const WindowPlace& p) {
    return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.w) + " " +
           std::to_string(p.h) + " " + (p.fullscreen ? "1" : "0") + "\n";
}

std::optional<WindowPlace> parse_place(const std::string& text) {
    WindowPlace p;
    int full = 0;
    // Read as from_chars reads: sscanf's %d is undefined for a number past an int, and glibc's
    // wraps it round (4294967396 read as 100).
    const char* at = text.data();
    const char* const end = at + text.size();
    for (int* field : {&p.x, &p.y, &p.w, &p.h, &full}) {
        while (at < end && (*at == ' ' || *at == '\t')) ++at;
        const auto [next, fault] = std::from_chars(at, end, *field);
        if (fault != std::errc{}) return std::nullopt;
        at = next;
    }
    if (std::string_view(at, size_t(end - at)).find_first_not_of(" \n") != std::string::npos)
        return std::nullopt;
    if (p.w < kSmallestWindow.w || p.h < kSmallestWindow.h || p.w > 65535 || p.h > 65535 ||
        (full != 0 && full != 1))
        return std::nullopt;
    p.fullscreen = full == 1;
    return p;
}

std::optional<WindowPlace> usable_place(WindowPlace place, const std::vector<Rect>& screens) {
    // In 64 bits: a place from the file may lie anywhere an int reaches.
    const auto overlap = [](int64_t a, int64_t a_size, int64_t b, int64_t b_size) {
        return std::max<int64_t>(0, std::min(a + a_size, b + b_size) - std::max(a, b));
    };
    const Rect* best = nullptr;
    int64_t best_area = 0;
    for (const Rect& s : screens) {
        const int64_t area =
            overlap(place.x, place.w, s.x, s.w) * overlap(place.y, place.h, s.y, s.h);
        if (area > best_area) {
            best_area = area;
            best = &s;
        }
    }
    if (!best) return std::nullopt;
    place.w = std::max(kSmallestWindow.w, std::min(place.w, best->w));
    place.h = std::max(kSmallestWindow.h, std::min(place.h, best->h));
    return place;
}

Size initial_window_size(int desktop_w, int desktop_h) {
    // A tenth of the desktop stays free for panels and the title bar.
    const int room_w = desktop_w * 9 / 10, room_h = desktop_h * 9 / 10;
    const int k = std::min(room_w / 320, room_h / 240);
    if (k >= 3) return {320 * k, 240 * k};
    // Smaller than 960x720: the largest 4:3 that fits, the area filter keeping the text even.
    const int h = std::max(240, std::min(room_h, room_w * 3 / 4));
    return {h * 4 / 3, h};
}

DriverPoint driver_point(Rect picture, int x, int y) {
    DriverPoint p;
    if (picture.w <= 0 || picture.h <= 0) return p;
    p.inside =
        x >= picture.x && x < picture.x + picture.w && y >= picture.y && y < picture.y + picture.h;
    const int dx = std::clamp(x - picture.x, 0, picture.w - 1);
    const int dy = std::clamp(y - picture.y, 0, picture.h - 1);
    p.x = static_cast<int16_t>(int64_t{dx} * kDriverWidth / picture.w);
    p.y = static_cast<int16_t>(int64_t{dy} * kDriverHeight / picture.h);
    return p;
}

}  // namespace pc::display
