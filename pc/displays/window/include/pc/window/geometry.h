// Where the window shows the PC's 4:3 picture, and how host pointer positions map back.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pc::display {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

// The largest 4:3 rectangle centred in an output of `w` x `h`; the rest is black borders.
Rect picture_rect(int w, int h);

// Integer scaling: the picture of `source` pixels enlarged by whole factors across and down, as
// large as fits an output of `w` x `h` with its shape nearest 4:3, centred; the rest is black
// borders. When not even the picture's own size fits, the 4:3 `picture_rect`.
Rect integer_rect(Size source, int w, int h);

// The smallest window the picture is shown in.
inline constexpr Size kSmallestWindow{320, 240};

// Where a program's window was when it closed, kept in the user's state folder.
struct WindowPlace {
    // The frame's top left corner (the client area's where nothing frames the window) and the
    // client area's size, when not fullscreen.
    int x = 0, y = 0, w = 0, h = 0;
    bool fullscreen = false;
    bool operator==(const WindowPlace&) const = default;
};
// "x y w h fullscreen" on one line, and back; nullopt for anything else or a size below 320x240.
std::string format_place(const WindowPlace& place);
std::optional<WindowPlace> parse_place(const std::string& text);
// The remembered `place` as it can be used on the `screens` there now: its size cut to the
// screen it lies on most (never below 320x240); nullopt when no part of it lies on any.
std::optional<WindowPlace> usable_place(WindowPlace place, const std::vector<Rect>& screens);

// The first window size: the largest multiple of 320x240 from 960x720 up that leaves a margin
// on a desktop of `desktop_w` x `desktop_h`, where none does the largest 4:3 that does (at least
// 320x240). 960x720 shows mode 13h three times across and the text screen at 4:3 without
// shrinking it.
Size initial_window_size(int desktop_w, int desktop_h);

// The mouse driver's position (0..639 x 0..199) for the host pointer at (`x`, `y`) of the output
// over `picture`, kept within the picture's edges.
struct DriverPoint {
    int16_t x = 0, y = 0;
    bool inside = false;  // the host pointer is over the picture
};
DriverPoint driver_point(Rect picture, int x, int y);

}  // namespace pc::display
