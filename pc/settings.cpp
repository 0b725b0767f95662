/*
 * Builds a `Settings` in layers: a fresh one, then the settings file, then the environment
 * variables, so a later source replaces an earlier one. Rows drive all of it: a row ties a
 * section, key and variable to a function that checks a string and stores the value. The machine's
 * rows, joined with those of the caller's parts, serve the file's parser, the pass over the
 * environment and the text of the default file alike. The first value refused ends the reading
 * with an error that names its line or its variable.
 */
#include "pc/settings.h"

#include <fcntl.h>
#ifndef PC_NO_SETTINGS_FILE
#include <ini.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "pc/capture.h"
#include "pc/host_file.h"
#include "pc/host_lock.h"
#include "pc/quote.h"

namespace pc {

namespace {

// The text starts in mid-sentence because the reader of the value puts the key or the variable in
// front: `heap must be a number of bytes up to 4294967295, not ...`. Messages made elsewhere for a
// row have to fit the same way.
Result<void> must_be(const std::string& what, const std::string& value) {
    return Error{"must be " + what + ", not " + quoted(value)};
}

// An empty value does not get here, since both the file and the environment reading skip it; the
// choice the table describes for "empty" is the field left as it was.
Result<void> apply_display(Settings& s, const std::string& v) {
    using display::Choice;
    static constexpr SettingChoice<Choice> kDisplays[] = {
        {"headless", Choice::headless}, {"terminal", Choice::terminal}, {"window", Choice::window}};
    return setting_into(s.display, setting_choice(v, kDisplays));
}

Result<void> apply_script(Settings& s, const std::string& v) {
    s.script = v;
    return {};
}

Result<void> apply_dump_dir(Settings& s, const std::string& v) {
    struct stat st {};
    // Creating a file in a folder takes both write and search permission, hence `W_OK | X_OK`. The
    // check holds for the moment of reading only; the folder can still change before a dump is
    // written.
    if (stat(v.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(v.c_str(), W_OK | X_OK) != 0)
        return Error{quoted(v) + " is not a folder that can be written"};
    s.dump_dir = v;
    return {};
}

// Stores 0 for "max", so 0 means unpaced. The number range starts at 1 for that reason: a typed
// "0" is refused instead of quietly turning the pacing off. The 70 in the message is plain text
// and has to follow `kRefreshesPerSecond`.
Result<void> apply_speed(Settings& s, const std::string& v) {
    if (v == "paced")
        s.frames_per_second = kRefreshesPerSecond;
    else if (v == "max")
        s.frames_per_second = 0;
    else if (auto n = setting_number(v, 1, kRefreshesPerSecond))
        s.frames_per_second = static_cast<uint32_t>(*n);
    else
        return must_be("paced, max or a number of frames a second from 1 to 70", v);
    return {};
}

Result<void> apply_heap(Settings& s, const std::string& v) {
    // The upper bound is what keeps the cast to 32 bits lossless: 4294967295 passes, while
    // 4294967296, also ten digits long, is refused instead of wrapping to 0.
    auto n = setting_number(v, 0, 0xFFFFFFFFull);
    if (!n) return must_be("a number of bytes up to 4294967295", v);
    s.heap_bytes = static_cast<uint32_t>(*n);
    return {};
}

Result<void> apply_record(Settings& s, const std::string& v) {
    s.record = v;
    return {};
}

Result<void> apply_capture(Settings& s, const std::string& v) {
    // Only the name is judged here, so a wrong ending is reported while the settings are read and
    // not once the run is under way.
    if (!capture::format_of(v)) return Error{"must name a .gif or .png file, not " + quoted(v)};
    s.capture = v;
    return {};
}

Result<void> apply_capture_aspect(Settings& s, const std::string& v) {
    static constexpr SettingChoice<bool> kFourThirds[] = {{"1:1", false}, {"4:3", true}};
    return setting_into(s.capture_four_thirds, setting_choice(v, kFourThirds));
}

Result<void> apply_capture_delays(Settings& s, const std::string& v) {
    static constexpr SettingChoice<bool> kBrowser[] = {{"exact", false}, {"browser", true}};
    return setting_into(s.capture_browser_delays, setting_choice(v, kBrowser));
}

// The machine's rows, first in the default file. The displays' rows are theirs, beside them.
Result<void> apply_unlocked(Settings& s, const std::string& v) {
    return setting_into(s.unlocked, setting_yes_no(v));
}

// The fourth string of a row is its fallback as the default file prints it. The loops that read
// the file and the environment do not apply it, so it has to agree with what the setting is when
// nobody sets it. A new row needs its own apply function; the order here is the order in the
// default file.
constexpr Setting<Settings> kMachineSettings[] = {
    {{"machine", "display", "PC_DISPLAY", "",
      "headless, terminal or window; empty: the window where one can be opened, else the "
      "terminal"},
     apply_display},
    {{"machine", "script", "PC_SCRIPT", "", "an input script that types for the user"},
     apply_script},
    {{"machine", "dump_dir", "PC_DUMP_DIR", "", "the folder the input script's dumps go to"},
     apply_dump_dir},
    {{"machine", "speed", "PC_SPEED", "paced",
      "paced (70 frames a second), a number of frames a second from 1 to 70, or max (unpaced)"},
     apply_speed},
    {{"machine", "heap", "PC_HEAP", "563200", "the programs' memory in bytes"}, apply_heap},
    {{"machine", "record", "PC_RECORD", "",
      "write the session into this file as an input script that replays it"},
     apply_record},
    {{"machine", "capture", "PC_CAPTURE", "",
      "write the run into this .gif or .png file as an animation"},
     apply_capture},
    {{"machine", "capture_aspect", "PC_CAPTURE_ASPECT", "1:1",
      "1:1 (the machine's pixels) or 4:3 (pixels repeated, as the screen shows them)"},
     apply_capture_aspect},
    {{"machine", "capture_delays", "PC_CAPTURE_DELAYS", "exact",
      "exact (a GIF frame for every refresh that changed) or browser (2 hundredths at least, "
      "as web pages show them)"},
     apply_capture_delays},
    {{"machine", "unlocked", "PC_UNLOCKED", "no",
      "yes: write class files where their folder's file system takes no locks; only for a "
      "folder no other computer writes to"},
     apply_unlocked},
};

// Every row the reading takes: the machine's, then each part's.
std::vector<const SettingsPart::Row*> rows_of(const SettingsPart& machine,
                                              std::span<const SettingsPart> parts) {
    // Holds pointers into the rows of `machine` and `parts`, not copies, so both must outlive the
    // result. That is why the callers keep `machine` in a local of its own.
    std::vector<const SettingsPart::Row*> rows;
    for (const SettingsPart::Row& row : machine.rows) rows.push_back(&row);
    for (const SettingsPart& part : parts)
        for (const SettingsPart::Row& row : part.rows) rows.push_back(&row);
    return rows;
}

#ifndef PC_NO_SETTINGS_FILE
// The file being read: lines counted by its reader, so an error names its line.
struct FileReading {
    std::FILE* file = nullptr;
    const std::vector<const SettingsPart::Row*>* rows = nullptr;
    OtherKeys other_keys = OtherKeys::refused;
    // The line `read_line` handed out last, which is the one `take_line` is being called for.
    int line = 0;
    // 0 while nothing is wrong. Once set it stops `read_line`, and `error` holds the text for this
    // line.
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
    // After an error the parser is told the file has ended, so nothing behind the bad line is
    // applied.
    if (r->error_line != 0) return nullptr;
    int n = 0, c = 0;
    bool comment = false, blank = true;
    while ((c = getc_unlocked(r->file)) != EOF) {  // the file is this thread's alone
        // Counted at a line's first byte, so the end of the file right after a last newline adds
        // no line.
        if (n == 0) ++r->line;
        if (c == '\0') {
            r->error_line = r->line;
            r->error = "a NUL byte";
            return nullptr;
        }
        // The first byte that is neither space nor tab decides whether the line is a comment. In "
        // ; note" the two spaces leave `blank` true, the ";" sets `comment`, and `blank` is false
        // from then on, so a later "#" or ";" changes nothing.
        if (blank && c != ' ' && c != '\t') comment = c == '#' || c == ';';
        blank = blank && (c == ' ' || c == '\t');
        // Two places are kept back, for the newline and the closing NUL. With a `size` of 200,
        // bytes go to 0..197, the newline at most to 198 and the NUL to 199. Further bytes of a
        // comment are read and dropped, so the next call starts on the next line.
        if (n < size - 2 || c == '\n') {
            buffer[n++] = static_cast<char>(c);
        } else if (!comment) {
            r->error_line = r->line;
            r->error = "the line is longer than " + std::to_string(size - 2) + " bytes";
            return nullptr;
        }
        if (c == '\n') break;
    }
    // Nothing was read: the end of the file. A last line without a newline has `n` above 0 and is
    // still handed out.
    if (n == 0) return nullptr;
    buffer[n] = '\0';
    return buffer;
}

// Section and key must match exactly, upper and lower case included. If two rows share a name, the
// earlier one gets the file's value, so the machine's rows go before those of the parts.
const SettingsPart::Row* find_row(const std::vector<const SettingsPart::Row*>& rows,
                                  std::string_view section, std::string_view key) {
    for (const SettingsPart::Row* row : rows)
        if (section == row->name.section && key == row->name.key) return row;
    return nullptr;
}

// Called by the parser for each `key = value`; 1 means accepted, 0 makes the parser note the line
// as an error. A key given twice is applied twice, so the later value stays.
int take_line(void* user, const char* section, const char* key, const char* value) {
    auto* r = static_cast<FileReading*>(user);
    if (r->error_line != 0) return 1;  // one message: the first bad line
    const SettingsPart::Row* row = find_row(*r->rows, section, key);
    if (!row) {
        // The key is looked up before the value is looked at, so an unknown key is an error under
        // `refused` even when its value is empty.
        if (r->other_keys == OtherKeys::passed_over) return 1;
        r->error = "no setting " + quoted(key) + " in [" + escaped(section) + "]";
    } else if (*value == '\0') {
        // An empty value leaves the setting alone and does not reset it: after `speed = max`, a
        // line `speed =` still leaves max.
        return 1;
    } else if (Result<void> applied = row->apply(value); !applied) {
        r->error = std::string(key) + " " + applied.error();
    } else {
        return 1;
    }
    r->error_line = r->line;
    return 0;
}

// A settings file is a few KiB; comments may make it long, but not this long.
constexpr uint64_t kMaxSettingsBytes = 64 << 20;

// A missing file counts as success, with nothing applied; any other failure to open it is an
// error.
Result<void> read_file(const std::string& path, const std::vector<const SettingsPart::Row*>& rows,
                       OtherKeys other_keys) {
    const OpenedHostFile opened = open_host_file(path, O_RDONLY, kMaxSettingsBytes);
    if (!opened) {
        if (opened.fault.kind == HostFileFault::Kind::missing) return {};
        return Error{"cannot read the settings file " + escaped(path) + ": " +
                     opened.fault.reason()};
    }
    // On success the stream owns the descriptor and `fclose` closes both; on failure the
    // descriptor is still ours to close.
    std::FILE* f = fdopen(opened.fd, "r");
    if (!f) {
        close(opened.fd);
        return Error{"cannot read the settings file " + escaped(path) + ": " +
                     std::strerror(errno)};
    }
    FileReading r{.file = f,
                  .rows = &rows,
                  .other_keys = other_keys,
                  .line = 0,
                  .error_line = 0,
                  .error = ""};
    // Returns 0, the number of the first bad line, or a negative number for a failure that has no
    // line. Its count agrees with `FileReading::line` because `read_line` gives it one whole line
    // a call.
    int bad_line = ini_parse_stream(read_line, &r, take_line, &r);
    std::fclose(f);
    // When `read_line` gives up, the parser sees an ordinary end of file and may return 0, so the
    // error has to be picked up from `r`.
    if (bad_line == 0 && r.error_line != 0) bad_line = r.error_line;  // the reading stopped
    if (bad_line == 0) return {};
    if (bad_line < 0) return Error{"cannot read the settings file " + escaped(path)};
    const std::string where = escaped(path) + ", line " + std::to_string(bad_line) + ": ";
    if (r.error_line == bad_line) return Error{where + r.error};
    return Error{where + "not a setting (key = value) or a [section]"};
}

#endif

}  // namespace

// Takes decimal digits alone: no sign, blank or hex prefix. At most ten digits keeps `strtoull`
// from overflowing, and also means a `max` above 9999999999 cannot be reached. Leading zeros count
// as digits, so "070" is 70 but eleven digits are refused whatever their value.
std::optional<uint64_t> setting_number(const std::string& v, uint64_t min, uint64_t max) {
    if (v.empty() || v.size() > 10 || v.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const uint64_t n = std::strtoull(v.c_str(), nullptr, 10);
    if (n < min || n > max) return std::nullopt;
    return n;
}

Result<bool> setting_yes_no(const std::string& v) {
    if (v == "yes" || v == "true" || v == "on" || v == "1") return true;
    if (v == "no" || v == "false" || v == "off" || v == "0") return false;
    return Error{"must be yes or no, not " + quoted(v)};
}

std::string settings_file_path() {
#ifdef PC_NO_SETTINGS_FILE
    return "";  // the web build: the browser's page has no settings file
#endif
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative `XDG_CONFIG_HOME` is ignored, as if unset, and the path under `HOME` is used.
    if (config && *config == '/') return std::string(config) + "/pc-suite/pc.ini";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/pc-suite/pc.ini";
    return "";
}

// The file is read in full before the environment, so a bad value in the file is an error even
// when a variable would have overridden it.
Result<Settings> read_settings(const std::string& file, std::span<const SettingsPart> parts,
                               OtherKeys other_keys) {
    Settings s;
    const SettingsPart machine = settings_part(kMachineSettings, s);
    const std::vector<const SettingsPart::Row*> rows = rows_of(machine, parts);
#ifdef PC_NO_SETTINGS_FILE
    (void)file;
    (void)other_keys;
#else
    if (!file.empty()) {
        if (Result<void> read = read_file(file, rows, other_keys); !read)
            return Error{read.error()};
    }
#endif
    for (const SettingsPart::Row* row : rows) {
        const char* v = std::getenv(row->name.variable);
        // A variable set to nothing counts as unset, so it cannot clear what the file says: with
        // `speed = 30` in the file, an empty `PC_SPEED` leaves 30 and `PC_SPEED=max` gives 0.
        if (!v || !*v) continue;
        if (Result<void> applied = row->apply(v); !applied)
            return Error{std::string(row->name.variable) + " " + applied.error()};
    }
    return s;
}

Result<bool> unlocked_setting() {
    // No parts are passed, so their sections in a shared file are unknown here; refusing unknown
    // keys would fail on a good file. A bad value for one of the machine's own rows still gives an
    // error.
    Result<Settings> settings = read_settings(settings_file_path(), {}, OtherKeys::passed_over);
    if (!settings) return Error{settings.error()};
    return settings->unlocked;
}

std::string default_settings_file(std::span<const SettingsPart> parts) {
    // Rows have to be bound to some `Settings`, but only their names and texts are read here and
    // nothing is applied to it.
    Settings unused;
    const SettingsPart machine = settings_part(kMachineSettings, unused);
    const std::vector<const SettingsPart::Row*> rows = rows_of(machine, parts);
    std::vector<std::string_view> sections;
    // Collects each section once, in order of first appearance, so rows that share a section
    // without standing together still come under one heading.
    for (const SettingsPart::Row* row : rows)
        if (std::find(sections.begin(), sections.end(), row->name.section) == sections.end())
            sections.push_back(row->name.section);
    std::string text =
        "# Settings of the pc-suite programs. Each line that starts with \"#\" is a comment;\n"
        "# remove the \"#\" before a setting to change it. A PC_* variable in the environment\n"
        "# overrides the setting named beside it.\n";
    for (std::string_view section : sections) {
        text += "\n[" + std::string(section) + "]\n";
        for (const SettingsPart::Row* row : rows) {
            if (section != row->name.section) continue;
            text += "# " + std::string(row->name.about) + " (" + row->name.variable + ")\n";
            // The setting is written as a comment, such as `#speed = paced`, so a fresh file
            // changes nothing until a line is uncommented.
            text += "#" + std::string(row->name.key) + " = " + row->name.fallback + "\n";
        }
    }
    return text;
}

// Reports no failure: when a folder or the file cannot be made, there is simply no file, which
// `read_file` accepts.
void write_default_settings_file(const std::string& file, std::span<const SettingsPart> parts) {
    if (file.empty() || access(file.c_str(), F_OK) == 0) return;
    // Each folder of the path, as `mkdir -p` makes them.
    for (size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1))
        mkdir(file.substr(0, slash).c_str(), 0755);
    // Written aside and linked into place, so a program starting at the same moment never reads
    // half a file and a file that appeared meanwhile stays.
    std::string temporary = file + ".XXXXXX";
    // `mkstemp` fills in the X's in place, so the name must be writable. The file lies in the
    // target's own folder because a hard link cannot cross file systems. A folder that could not
    // be made above shows up here as a failure.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return;
    const std::string text = default_settings_file(parts);
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Done before the link, so the file has its final mode from the moment it appears under its
    // real name.
    fchmod(fd, created_file_mode());  // mkstemp's 0600 is not what the user's umask asks
    close(fd);
    // `link` fails when the name already exists, where `rename` would replace the file.
    if (written && link(temporary.c_str(), file.c_str()) != 0) {
        // Someone else's file came first, or the folder is read-only: either way it stays.
    }
    // Runs in every case: after a successful link it drops the extra name only, otherwise the data
    // too.
    unlink(temporary.c_str());
}

}  // namespace pc
