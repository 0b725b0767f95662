// The window display's choices and its rows of the settings: [window], [screenshots] and the
// window's [keys]. Needs no SDL: the rows are read at every start, whichever display shows.
#pragma once
#include <cstdint>
#include <string>

#include "pc/display/host_key.h"
#include "pc/settings.h"

namespace pc::display {

enum class Scaling : uint8_t {
    sharp,    // each output pixel the mean of the picture area it covers (AreaScaler), 4:3
    integer,  // whole multiples of 640x480 only, black borders
    nearest,  // each output pixel the nearest source pixel, filling the 4:3 picture
};

struct Options {
    bool start_fullscreen = false;
    Scaling scaling = Scaling::sharp;
    std::string screenshot_dir;   // empty: the pictures folder's pc-suite/, else the current one
    bool screenshot_raw = false;  // the indexed picture at its own size instead of 4:3
    HostKey pause{false, false, false, "Pause"};
    HostKey slower{true, false, false, "F11"};
    HostKey faster{true, false, false, "F12"};
    HostKey copy_text{true, false, false, "Insert"};
    HostKey screenshot{false, false, false, "F12"};
    HostKey capture{false, false, true, "F12"};
    HostKey fullscreen{false, true, false, "Enter"};
};

// The rows that fill `options`, which must outlive the reading.
SettingsPart window_settings(Options& options);

}  // namespace pc::display
