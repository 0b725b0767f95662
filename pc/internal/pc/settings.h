// The machine's settings, read from the environment once at start (PC_DISPLAY, PC_SCRIPT,
// PC_DUMP_DIR, PC_SPEED, PC_HEAP, PC_TERMINAL_GRAPHICS, and the terminal's ESCDELAY).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "pc/heap.h"

namespace pc {

struct Settings {
    std::string display;                  // "", "headless", "terminal" or "window"
    std::string script;                   // path of the input script, or empty
    std::optional<std::string> dump_dir;  // set when PC_DUMP_DIR is
    bool paced = true;
    uint32_t heap_bytes = kDefaultHeapBytes;
    // How the terminal display shows mode 13h: "" (the best the terminal answers it can
    // show), "blocks" (half blocks), "sixel" or "kitty".
    std::string terminal_graphics;
    std::optional<int> escape_delay_ms;  // the lone-Escape wait, when ESCDELAY sets it
};

// The settings from `getenv`; on a bad value, nullopt and a one-line reason in `error`.
std::optional<Settings> read_settings(std::string& error);

}  // namespace pc
