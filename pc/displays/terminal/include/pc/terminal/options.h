// The terminal display's choices and its rows of the settings: [terminal] graphics and
// escape_delay, and [keys] terminal_pause.
#pragma once
#include <cstdint>
#include <optional>

#include "pc/display/host_key.h"
#include "pc/settings.h"

namespace pc::display {

// How the terminal display shows mode 13h: best, what the terminal answers it can show (kitty
// graphics, else sixel, else half blocks), or one of them whatever it answers.
enum class TerminalGraphics : uint8_t { best, blocks, sixel, kitty };

struct TerminalOptions {
    TerminalGraphics graphics = TerminalGraphics::best;
    std::optional<int> escape_delay_ms;         // the lone-Escape wait, when ESCDELAY sets it
    HostKey pause{false, false, false, "F11"};  // a key no program reads
};

// The rows that fill `options`, which must outlive the reading.
SettingsPart terminal_settings(TerminalOptions& options);

}  // namespace pc::display
