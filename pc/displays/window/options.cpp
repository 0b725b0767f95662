#include "pc/window/options.h"

#include <string>

#include "pc/quote.h"

namespace pc::display {

namespace {

Result<void> apply_fullscreen(Options& o, const std::string& v) {
    Result<bool> yes = setting_yes_no(v);
    if (!yes) return Error{yes.error()};
    o.start_fullscreen = *yes;
    return {};
}

Result<void> apply_scaling(Options& o, const std::string& v) {
    if (v == "sharp")
        o.scaling = Scaling::sharp;
    else if (v == "integer")
        o.scaling = Scaling::integer;
    else if (v == "nearest")
        o.scaling = Scaling::nearest;
    else
        return Error{"must be sharp, integer or nearest, not " + quoted(v)};
    return {};
}

Result<void> apply_screenshot_dir(Options& o, const std::string& v) {
    o.screenshot_dir = v;
    return {};
}

Result<void> apply_screenshot_format(Options& o, const std::string& v) {
    if (v != "scaled" && v != "raw") return Error{"must be scaled or raw, not " + quoted(v)};
    o.screenshot_raw = v == "raw";
    return {};
}

template <HostKey Options::*key>
Result<void> apply_key(Options& o, const std::string& v) {
    Result<HostKey> k = host_key_setting(v);
    if (!k) return Error{k.error()};
    o.*key = *k;
    return {};
}

constexpr Setting<Options> kWindowSettings[] = {
    {{"window", "fullscreen", "PC_FULLSCREEN", "no", "yes: start fullscreen"}, apply_fullscreen},
    {{"window", "scaling", "PC_SCALING", "sharp",
      "sharp (even pixels, smooth edges), integer (whole multiples, black borders) or nearest"},
     apply_scaling},
    {{"screenshots", "folder", "PC_SCREENSHOT_DIR", "",
      "where screenshots go; empty: the pictures folder's pc-suite/, else the current folder"},
     apply_screenshot_dir},
    {{"screenshots", "format", "PC_SCREENSHOT_FORMAT", "scaled",
      "scaled (4:3, as the screen shows it) or raw (the indexed picture at its own size)"},
     apply_screenshot_format},
    {{"keys", "pause", "PC_KEY_PAUSE", "Pause", "pause and go on, in the window"},
     apply_key<&Options::pause>},
    {{"keys", "slower", "PC_KEY_SLOWER", "Ctrl+F11", "fewer frames a second"},
     apply_key<&Options::slower>},
    {{"keys", "faster", "PC_KEY_FASTER", "Ctrl+F12", "more frames a second"},
     apply_key<&Options::faster>},
    {{"keys", "copy", "PC_KEY_COPY", "Ctrl+Insert", "copy the text screen to the clipboard"},
     apply_key<&Options::copy_text>},
    {{"keys", "screenshot", "PC_KEY_SCREENSHOT", "F12", "save a screenshot"},
     apply_key<&Options::screenshot>},
    {{"keys", "capture", "PC_KEY_CAPTURE", "Shift+F12",
      "start an animation of the window (a GIF beside the screenshots), and end it"},
     apply_key<&Options::capture>},
    {{"keys", "fullscreen", "PC_KEY_FULLSCREEN", "Alt+Enter", "fullscreen and back"},
     apply_key<&Options::fullscreen>},
};

}  // namespace

SettingsPart window_settings(Options& options) {
    return settings_part(kWindowSettings, options);
}

}  // namespace pc::display
