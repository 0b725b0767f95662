/*
 * Turns the text of terminal settings into fields of a TerminalOptions, through a table whose rows
 * pair a setting's description with the function that applies it. The apply functions report
 * through their Result whether the text was usable, and terminal_settings ties the table to the
 * options object the caller passes in.
 */
#include "pc/terminal/options.h"

#include <string>

#include "pc/quote.h"

namespace pc::display {

namespace {

Result<void> apply_graphics(TerminalOptions& o, const std::string& v) {
    using G = TerminalGraphics;
    static constexpr SettingChoice<G> kGraphics[] = {
        {"blocks", G::blocks}, {"sixel", G::sixel}, {"kitty", G::kitty}};
    return setting_into(o.graphics, setting_choice(v, kGraphics));
}

Result<void> apply_escape_delay(TerminalOptions& o, const std::string& v) {
    // The range is checked before the cast, so the number fits an int, and a refused value leaves
    // the earlier delay in place.
    auto n = setting_number(v, 0, 10000);
    if (!n) return Error{"must be a number of milliseconds up to 10000, not " + quoted(v)};
    o.escape_delay_ms = static_cast<int>(*n);
    return {};
}

Result<void> apply_pause(TerminalOptions& o, const std::string& v) {
    return setting_into(o.pause, host_key_setting(v));
}

constexpr Setting<TerminalOptions> kTerminalSettings[] = {
    {{"terminal", "graphics", "PC_TERMINAL_GRAPHICS", "",
      "how a terminal shows graphics: blocks, sixel or kitty; empty: the best it says it can"},
     apply_graphics},
    {{"terminal", "escape_delay", "ESCDELAY", "",
      "milliseconds a lone Escape waits for the rest of a key's sequence"},
     apply_escape_delay},
    {{"keys", "terminal_pause", "PC_KEY_TERMINAL_PAUSE", "F11", "pause and go on, in a terminal"},
     apply_pause},
};

}  // namespace

SettingsPart terminal_settings(TerminalOptions& options) {
    return settings_part(kTerminalSettings, options);
}

}  // namespace pc::display
