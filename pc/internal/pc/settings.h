// The machine's settings: the settings file $XDG_CONFIG_HOME/pc-suite/pc.ini (by default
// ~/.config/pc-suite/pc.ini), then the environment's PC_* variables (and the terminal's
// ESCDELAY) over it, read once at start. Every setting is one row of the table in settings.cpp,
// with its section and key in the file, its variable, its default and the line that explains it
// in the file written on first use.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "pc/clock.h"
#include "pc/display/options.h"
#include "pc/heap.h"

namespace pc {

struct Settings {
    display::Choice display = display::Choice::automatic;
    std::string script;                   // path of the input script, or empty
    std::optional<std::string> dump_dir;  // set when PC_DUMP_DIR is
    // Key polls a second at most (1 to a poll a refresh); 0 runs unpaced.
    uint32_t frames_per_second = kRefreshesPerSecond;
    uint32_t heap_bytes = kDefaultHeapBytes;
    display::TerminalOptions terminal_options;
    display::Options display_options;     // the window's choices and the host keys
    std::string record;                   // path of the session recording, or empty
    std::string capture;                  // path of the animation (.gif or .png), or empty
    bool capture_four_thirds = false;     // the animation scaled to 4:3 by pixel replication
    bool capture_browser_delays = false;  // GIF frames of 2 hundredths at least
    bool unlocked = false;                // files written where the file system takes no locks

    bool paced() const { return frames_per_second != 0; }
};

// The settings file's path ("" when neither XDG_CONFIG_HOME nor HOME is set).
std::string settings_file_path();

// The settings from the file at `file` (none when it is empty or missing) and then the
// environment. On a bad value, nullopt and a one-line reason in `error` naming the file and line
// or the variable.
std::optional<Settings> read_settings(const std::string& file, std::string& error);

// The commented file of defaults, as written on first use.
std::string default_settings_file();

// Writes the default file at `file` when there is none yet (and its folders); a file that cannot
// be written is left alone, as the defaults hold without it.
void write_default_settings_file(const std::string& file);

}  // namespace pc
