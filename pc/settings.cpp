#include "pc/settings.h"

#include <fcntl.h>
#ifndef PC_NO_SETTINGS_FILE
#include <ini.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "pc/capture.h"
#include "pc/host_file.h"
#include "pc/quote.h"

namespace pc {

namespace {

// Takes `value` into `s`; false with what is wrong in `why` ("must be ..., not "x"").
using Apply = bool (*)(Settings& s, const std::string& value, std::string& why);

struct Setting {
    const char* section;
    const char* key;
    const char* variable;
    const char* fallback;  // as it would be written; "" for none
    const char* about;     // the comment above it in the default file
    Apply apply;
};

bool apply_display(Settings& s, const std::string& v, std::string& why) {
    using display::Choice;
    if (v == "headless") {
        s.display = Choice::headless;
    } else if (v == "terminal") {
        s.display = Choice::terminal;
    } else if (v == "window") {
        s.display = Choice::window;
    } else {
        why = "must be headless, terminal or window, not " + quoted(v);
        return false;
    }
    return true;
}

bool apply_script(Settings& s, const std::string& v, std::string&) {
    s.script = v;
    return true;
}

bool apply_dump_dir(Settings& s, const std::string& v, std::string& why) {
    struct stat st {};
    if (stat(v.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(v.c_str(), W_OK | X_OK) != 0) {
        why = quoted(v) + " is not a folder that can be written";
        return false;
    }
    s.dump_dir = v;
    return true;
}

// A whole number from `min` to `max`, digits only.
std::optional<uint64_t> number(const std::string& v, uint64_t min, uint64_t max) {
    if (v.empty() || v.size() > 10 || v.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const uint64_t n = std::strtoull(v.c_str(), nullptr, 10);
    if (n < min || n > max) return std::nullopt;
    return n;
}

bool apply_speed(Settings& s, const std::string& v, std::string& why) {
    if (v == "paced") {
        s.frames_per_second = kRefreshesPerSecond;
    } else if (v == "max") {
        s.frames_per_second = 0;
    } else if (auto n = number(v, 1, kRefreshesPerSecond)) {
        s.frames_per_second = static_cast<uint32_t>(*n);
    } else {
        why = "must be paced, max or a number of frames a second from 1 to 70, not " + quoted(v);
        return false;
    }
    return true;
}

bool apply_heap(Settings& s, const std::string& v, std::string& why) {
    auto n = number(v, 0, 0xFFFFFFFFull);
    if (!n) {
        why = "must be a number of bytes up to 4294967295, not " + quoted(v);
        return false;
    }
    s.heap_bytes = static_cast<uint32_t>(*n);
    return true;
}

bool apply_terminal_graphics(Settings& s, const std::string& v, std::string& why) {
    using display::TerminalGraphics;
    if (v == "blocks") {
        s.terminal_options.graphics = TerminalGraphics::blocks;
    } else if (v == "sixel") {
        s.terminal_options.graphics = TerminalGraphics::sixel;
    } else if (v == "kitty") {
        s.terminal_options.graphics = TerminalGraphics::kitty;
    } else {
        why = "must be blocks, sixel or kitty, not " + quoted(v);
        return false;
    }
    return true;
}

bool apply_escape_delay(Settings& s, const std::string& v, std::string& why) {
    auto n = number(v, 0, 10000);
    if (!n) {
        why = "must be a number of milliseconds up to 10000, not " + quoted(v);
        return false;
    }
    s.terminal_options.escape_delay_ms = static_cast<int>(*n);
    return true;
}

std::optional<bool> yes_no(const std::string& v) {
    if (v == "yes" || v == "true" || v == "on" || v == "1") return true;
    if (v == "no" || v == "false" || v == "off" || v == "0") return false;
    return std::nullopt;
}

bool apply_fullscreen(Settings& s, const std::string& v, std::string& why) {
    auto b = yes_no(v);
    if (!b) {
        why = "must be yes or no, not " + quoted(v);
        return false;
    }
    s.display_options.start_fullscreen = *b;
    return true;
}

bool apply_scaling(Settings& s, const std::string& v, std::string& why) {
    using display::Scaling;
    if (v == "sharp")
        s.display_options.scaling = Scaling::sharp;
    else if (v == "integer")
        s.display_options.scaling = Scaling::integer;
    else if (v == "nearest")
        s.display_options.scaling = Scaling::nearest;
    else {
        why = "must be sharp, integer or nearest, not " + quoted(v);
        return false;
    }
    return true;
}

bool apply_screenshot_dir(Settings& s, const std::string& v, std::string&) {
    s.display_options.screenshot_dir = v;
    return true;
}

bool apply_screenshot_format(Settings& s, const std::string& v, std::string& why) {
    if (v != "scaled" && v != "raw") {
        why = "must be scaled or raw, not " + quoted(v);
        return false;
    }
    s.display_options.screenshot_raw = v == "raw";
    return true;
}

bool apply_record(Settings& s, const std::string& v, std::string&) {
    s.record = v;
    return true;
}

bool apply_capture(Settings& s, const std::string& v, std::string& why) {
    if (!capture::format_of(v)) {
        why = "must name a .gif or .png file, not " + quoted(v);
        return false;
    }
    s.capture = v;
    return true;
}

bool apply_capture_aspect(Settings& s, const std::string& v, std::string& why) {
    if (v != "1:1" && v != "4:3") {
        why = "must be 1:1 or 4:3, not " + quoted(v);
        return false;
    }
    s.capture_four_thirds = v == "4:3";
    return true;
}

bool apply_capture_delays(Settings& s, const std::string& v, std::string& why) {
    if (v != "exact" && v != "browser") {
        why = "must be exact or browser, not " + quoted(v);
        return false;
    }
    s.capture_browser_delays = v == "browser";
    return true;
}

template <display::HostKey display::Options::*key>
bool apply_key(Settings& s, const std::string& v, std::string& why) {
    auto k = display::parse_host_key(v);
    if (!k) {
        why = "must be a key such as Pause, F12 or Ctrl+Insert, not " + quoted(v);
        return false;
    }
    s.display_options.*key = *k;
    return true;
}

using display::Options;

// Every setting, in the order of the default file. Other settings join as one row each.
constexpr Setting kSettings[] = {
    {"machine", "display", "PC_DISPLAY", "",
     "headless, terminal or window; empty: the window where one can be opened, else the terminal",
     apply_display},
    {"machine", "script", "PC_SCRIPT", "", "an input script that types for the user", apply_script},
    {"machine", "dump_dir", "PC_DUMP_DIR", "", "the folder the input script's dumps go to",
     apply_dump_dir},
    {"machine", "speed", "PC_SPEED", "paced",
     "paced (70 frames a second), a number of frames a second from 1 to 70, or max (unpaced)",
     apply_speed},
    {"machine", "heap", "PC_HEAP", "563200", "the programs' memory in bytes", apply_heap},
    {"machine", "record", "PC_RECORD", "",
     "write the session into this file as an input script that replays it", apply_record},
    {"machine", "capture", "PC_CAPTURE", "",
     "write the run into this .gif or .png file as an animation", apply_capture},
    {"machine", "capture_aspect", "PC_CAPTURE_ASPECT", "1:1",
     "1:1 (the machine's pixels) or 4:3 (pixels repeated, as the screen shows them)",
     apply_capture_aspect},
    {"machine", "capture_delays", "PC_CAPTURE_DELAYS", "exact",
     "exact (a GIF frame for every refresh that changed) or browser (2 hundredths at least, "
     "as web pages show them)",
     apply_capture_delays},
    {"window", "fullscreen", "PC_FULLSCREEN", "no", "yes: start fullscreen", apply_fullscreen},
    {"window", "scaling", "PC_SCALING", "sharp",
     "sharp (even pixels, smooth edges), integer (whole multiples, black borders) or nearest",
     apply_scaling},
    {"terminal", "graphics", "PC_TERMINAL_GRAPHICS", "",
     "how a terminal shows graphics: blocks, sixel or kitty; empty: the best it says it can",
     apply_terminal_graphics},
    {"terminal", "escape_delay", "ESCDELAY", "",
     "milliseconds a lone Escape waits for the rest of a key's sequence", apply_escape_delay},
    {"screenshots", "folder", "PC_SCREENSHOT_DIR", "",
     "where screenshots go; empty: the pictures folder's pc-suite/, else the current folder",
     apply_screenshot_dir},
    {"screenshots", "format", "PC_SCREENSHOT_FORMAT", "scaled",
     "scaled (4:3, as the screen shows it) or raw (the indexed picture at its own size)",
     apply_screenshot_format},
    {"keys", "pause", "PC_KEY_PAUSE", "Pause", "pause and go on, in the window",
     apply_key<&Options::pause>},
    {"keys", "terminal_pause", "PC_KEY_TERMINAL_PAUSE", "F11", "pause and go on, in a terminal",
     apply_key<&Options::terminal_pause>},
    {"keys", "slower", "PC_KEY_SLOWER", "Ctrl+F11", "fewer frames a second",
     apply_key<&Options::slower>},
    {"keys", "faster", "PC_KEY_FASTER", "Ctrl+F12", "more frames a second",
     apply_key<&Options::faster>},
    {"keys", "copy", "PC_KEY_COPY", "Ctrl+Insert", "copy the text screen to the clipboard",
     apply_key<&Options::copy_text>},
    {"keys", "screenshot", "PC_KEY_SCREENSHOT", "F12", "save a screenshot",
     apply_key<&Options::screenshot>},
    {"keys", "capture", "PC_KEY_CAPTURE", "Shift+F12",
     "start an animation of the window (a GIF beside the screenshots), and end it",
     apply_key<&Options::capture>},
    {"keys", "fullscreen", "PC_KEY_FULLSCREEN", "Alt+Enter", "fullscreen and back",
     apply_key<&Options::fullscreen>},
};

#ifndef PC_NO_SETTINGS_FILE
const Setting* find_setting(std::string_view section, std::string_view key) {
    for (const Setting& s : kSettings)
        if (section == s.section && key == s.key) return &s;
    return nullptr;
}

// The file being read: lines counted by its reader, so an error names its line.
struct FileReading {
    std::FILE* file = nullptr;
    int line = 0;
    Settings* settings = nullptr;
    int error_line = 0;
    std::string error;
};

// A line as fgets reads it, whole: the parser takes at most `size` - 1 bytes a call and would
// take the rest of a longer line for a line of its own (a long comment for a line that is no
// setting, and every line number after it one too high). A longer comment is cut to what fits;
// any other longer line, and a NUL byte, which would cut a line short where the parser looks,
// end the reading with its line named.
char* read_line(char* buffer, int size, void* stream) {
    auto* r = static_cast<FileReading*>(stream);
    if (r->error_line != 0) return nullptr;
    int n = 0, c = 0;
    bool comment = false, blank = true;
    while ((c = getc_unlocked(r->file)) != EOF) {  // the file is this thread's alone
        if (n == 0) ++r->line;
        if (c == '\0') {
            r->error_line = r->line;
            r->error = "a NUL byte";
            return nullptr;
        }
        if (blank && c != ' ' && c != '\t') comment = c == '#' || c == ';';
        blank = blank && (c == ' ' || c == '\t');
        if (n < size - 2 || c == '\n') {
            buffer[n++] = static_cast<char>(c);
        } else if (!comment) {
            r->error_line = r->line;
            r->error = "the line is longer than " + std::to_string(size - 2) + " bytes";
            return nullptr;
        }
        if (c == '\n') break;
    }
    if (n == 0) return nullptr;
    buffer[n] = '\0';
    return buffer;
}

int take_line(void* user, const char* section, const char* key, const char* value) {
    auto* r = static_cast<FileReading*>(user);
    if (r->error_line != 0) return 1;  // one message: the first bad line
    const Setting* s = find_setting(section, key);
    std::string why;
    if (!s) {
        why = "no setting " + quoted(key) + " in [" + escaped(section) + "]";
    } else if (*value == '\0' || s->apply(*r->settings, value, why)) {
        return 1;
    } else {
        why = std::string(key) + " " + why;
    }
    r->error_line = r->line;
    r->error = why;
    return 0;
}

// A settings file is a few KiB; comments may make it long, but not this long.
constexpr uint64_t kMaxSettingsBytes = 64 << 20;

bool read_file(const std::string& path, Settings& settings, std::string& error) {
    const OpenedHostFile opened = open_host_file(path, O_RDONLY, kMaxSettingsBytes);
    if (!opened) {
        if (opened.fault.kind == HostFileFault::Kind::missing) return true;
        error = "cannot read the settings file " + escaped(path) + ": " + opened.fault.reason();
        return false;
    }
    std::FILE* f = fdopen(opened.fd, "r");
    if (!f) {
        close(opened.fd);
        error = "cannot read the settings file " + escaped(path) + ": " + std::strerror(errno);
        return false;
    }
    FileReading r{f, 0, &settings, 0, ""};
    int bad_line = ini_parse_stream(read_line, &r, take_line, &r);
    std::fclose(f);
    if (bad_line == 0 && r.error_line != 0) bad_line = r.error_line;  // the reading stopped
    if (bad_line == 0) return true;
    if (bad_line < 0) {
        error = "cannot read the settings file " + escaped(path);
    } else if (r.error_line == bad_line) {
        error = escaped(path) + ", line " + std::to_string(bad_line) + ": " + r.error;
    } else {
        error = escaped(path) + ", line " + std::to_string(bad_line) +
                ": not a setting (key = value) or a [section]";
    }
    return false;
}

#endif

}  // namespace

std::string settings_file_path() {
#ifdef PC_NO_SETTINGS_FILE
    return "";  // the web build: the browser's page has no settings file
#endif
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return std::string(config) + "/pc-suite/pc.ini";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/pc-suite/pc.ini";
    return "";
}

std::optional<Settings> read_settings(const std::string& file, std::string& error) {
    Settings s;
#ifdef PC_NO_SETTINGS_FILE
    (void)file;
#else
    if (!file.empty() && !read_file(file, s, error)) return std::nullopt;
#endif
    for (const Setting& setting : kSettings) {
        const char* v = std::getenv(setting.variable);
        if (!v || !*v) continue;
        std::string why;
        if (!setting.apply(s, v, why)) {
            error = std::string(setting.variable) + " " + why;
            return std::nullopt;
        }
    }
    return s;
}

std::string default_settings_file() {
    std::string text =
        "# Settings of the pc-suite programs. Each line that starts with \"#\" is a comment;\n"
        "# remove the \"#\" before a setting to change it. A PC_* variable in the environment\n"
        "# overrides the setting named beside it.\n";
    std::string_view section;
    for (const Setting& s : kSettings) {
        if (section != s.section) {
            section = s.section;
            text += "\n[" + std::string(section) + "]\n";
        }
        text += "# " + std::string(s.about) + " (" + s.variable + ")\n";
        text += "#" + std::string(s.key) + " = " + s.fallback + "\n";
    }
    return text;
}

void write_default_settings_file(const std::string& file) {
    if (file.empty() || access(file.c_str(), F_OK) == 0) return;
    // Each folder of the path, as `mkdir -p` makes them.
    for (size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1))
        mkdir(file.substr(0, slash).c_str(), 0755);
    // Written aside and linked into place, so a program starting at the same moment never reads
    // half a file and a file that appeared meanwhile stays.
    std::string temporary = file + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return;
    const std::string text = default_settings_file();
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    fchmod(fd, created_file_mode());  // mkstemp's 0600 is not what the user's umask asks
    close(fd);
    if (written && link(temporary.c_str(), file.c_str()) != 0) {
        // Someone else's file came first, or the folder is read-only: either way it stays.
    }
    unlink(temporary.c_str());
}

}  // namespace pc
