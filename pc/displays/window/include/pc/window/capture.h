// Screenshots of the window: PNG files (and the text of a text screen) in the screenshot folder,
// never overwriting one.
#pragma once
#include <ctime>
#include <optional>
#include <string>

#include "pc/display/picture.h"

namespace pc::display {

// "screenshot-YYYYMMDD-HHMMSS.png" for local time `t`, with "-N" before ".png" when `n` > 0.
std::string screenshot_name(const std::tm& t, int n);

// The path of a new animation in `dir`: "capture-YYYYMMDD-HHMMSS.gif" for local time `now`, with
// "-N" before ".gif" where that name is taken.
std::string free_capture_path(const std::string& dir, std::time_t now);

// The picture enlarged to 4:3 with square pixels, each pixel a block of whole rows and columns
// where the sizes allow (320x200 becomes 1600x1200 exactly; 720x400 becomes 1440x1080).
Picture upscaled_4_3(const Picture& picture);

// Writes `picture` into the folder `dir` under the first screenshot name for `now` that is free
// (with its .txt when there is text):
// enlarged to 4:3 (`upscaled_4_3`; where that takes more than whole blocks, as text's 2.7 rows
// a row, filtered by area into true colour as the window shows it), or with `raw` at its own
// size with a pHYs chunk that makes it 4:3. A text screen's `text` (UTF-8), when not empty, goes
// beside it in a .txt of the same name. No file there is replaced. Returns the PNG's name, or
// nullopt with the reason in `error` and neither file left.
std::optional<std::string> write_screenshot(const Picture& picture, const std::string& text,
                                            const std::string& dir, std::time_t now, bool raw,
                                            std::string& error);

// The folder screenshots and animations go to: `chosen` when set, else the pictures folder's
// pc-suite/ (made when missing) from the user's folders file or ~/Pictures, else the folder the
// user started from (`PC_STARTED_IN`, which the launcher sets, else the current folder).
std::string screenshot_folder(const std::string& chosen);

// `text` (UTF-8) within `columns` characters: as it is when it fits, else with its middle
// replaced by "…", so that what happened and the end of the file's name both stay.
std::string fit_notice(const std::string& text, size_t columns);

}  // namespace pc::display
