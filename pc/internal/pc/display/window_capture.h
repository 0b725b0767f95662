// F12 screenshots of the window: PNG files in the current folder, never overwriting one.
#pragma once
#include <ctime>
#include <optional>
#include <string>

#include "pc/display/window_picture.h"

namespace pc::display {

// "screenshot-YYYYMMDD-HHMMSS.png" for local time `t`, with "-N" before ".png" when `n` > 0.
std::string screenshot_name(const std::tm& t, int n);

// Writes `picture` into the folder `dir` under the first free screenshot name for `now`, with a
// pHYs chunk that makes it 4:3. Returns the name, or nullopt with the reason in `error`.
std::optional<std::string> write_screenshot(const Picture& picture, const std::string& dir,
                                            std::time_t now, std::string& error);

}  // namespace pc::display
