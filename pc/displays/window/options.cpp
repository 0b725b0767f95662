/*
 * Ties the window's rows of the settings to the fields of Options. Each row of the table pairs its
 * section, name, environment variable, default and help text with a function that parses the value
 * and stores it in its field. A parser's result goes through setting_into, whose Result is handed
 * back to the reader of the settings. window_settings joins the table to the caller's Options.
 */
#include "pc/window/options.h"

#include <string>

namespace pc::display {

namespace {

Result<void> apply_fullscreen(Options& o, const std::string& v) {
    return setting_into(o.start_fullscreen, setting_yes_no(v));
}

Result<void> apply_scaling(Options& o, const std::string& v) {
    static constexpr SettingChoice<Scaling> kScalings[] = {
        {"sharp", Scaling::sharp}, {"integer", Scaling::integer}, {"nearest", Scaling::nearest}};
    return setting_into(o.scaling, setting_choice(v, kScalings));
}

// Takes any text as it is and cannot fail; whether the folder exists is not checked here.
Result<void> apply_screenshot_dir(Options& o, const std::string& v) {
    o.screenshot_dir = v;
    return {};
}

Result<void> apply_screenshot_format(Options& o, const std::string& v) {
    static constexpr SettingChoice<bool> kRaw[] = {{"scaled", false}, {"raw", true}};
    return setting_into(o.screenshot_raw, setting_choice(v, kRaw));
}

// The field is a template argument, so each host key gets a plain function of the signature the
// table needs, from one body.
template <HostKey Options::*key>
Result<void> apply_key(Options& o, const std::string& v) {
    return setting_into(o.*key, host_key_setting(v));
}

// The defaults here repeat the initialisers in Options and must change with them: "Ctrl+F11" is
// HostKey{true, false, false, "F11"}, for example.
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
