// The settings: the settings file $XDG_CONFIG_HOME/pc-suite/pc.ini (by default
// ~/.config/pc-suite/pc.ini), then the environment's PC_* variables (and the terminal's
// ESCDELAY) over it, read once at start. Each part of the suite that has settings declares its
// rows beside it, as a table of `Setting<Options>`: its section and key in the file, its
// variable, its default and the line that explains it in the file written on first use, and
// what takes a value into its options. The machine's own rows fill `Settings` (settings.cpp);
// the displays' fill their own options, and `pc::run` hands them to the reader.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/heap.h"
#include "pc/quote.h"
#include "pc/result.h"

namespace pc {

namespace display {

// The display PC_DISPLAY names; automatic when it is unset (see make_display).
enum class Choice : uint8_t { automatic, headless, terminal, window };

}  // namespace display

// The machine's own settings.
struct Settings {
    display::Choice display = display::Choice::automatic;
    std::string script;                   // path of the input script, or empty
    std::optional<std::string> dump_dir;  // set when PC_DUMP_DIR is
    // Key polls a second at most (1 to a poll a refresh); 0 runs unpaced.
    uint32_t frames_per_second = kRefreshesPerSecond;
    uint32_t heap_bytes = kDefaultHeapBytes;
    std::string record;                   // path of the session recording, or empty
    std::string capture;                  // path of the animation (.gif or .png), or empty
    bool capture_four_thirds = false;     // the animation scaled to 4:3 by pixel replication
    bool capture_browser_delays = false;  // GIF frames of 2 hundredths at least
    bool unlocked = false;                // files written where the file system takes no locks

    bool paced() const { return frames_per_second != 0; }
};

// Where a setting is, and how the default file explains it.
struct SettingName {
    const char* section;
    const char* key;
    const char* variable;
    const char* fallback;  // as it would be written; "" for none
    const char* about;     // the comment above it in the default file
};

// One row of a part's table: takes a value into `Options`, or says what the value must be
// ("must be ..., not "x""), which the reader puts after the key or the variable.
template <class Options>
struct Setting {
    SettingName name;
    Result<void> (*apply)(Options& options, const std::string& value);
};

// A part's rows with the options they fill, as the reader goes through them whatever the
// options are. The options must outlive the reading.
struct SettingsPart {
    struct Row {
        SettingName name;
        std::function<Result<void>(const std::string& value)> apply;
    };
    std::vector<Row> rows;  // in the order of the default file
};

template <class Options, size_t N>
SettingsPart settings_part(const Setting<Options> (&rows)[N], Options& options) {
    SettingsPart part;
    for (const Setting<Options>& row : rows)
        part.rows.push_back({row.name, [apply = row.apply, &options](const std::string& value) {
                                 return apply(options, value);
                             }});
    return part;
}

// A whole number from `min` to `max` as a setting takes it: digits only.
std::optional<uint64_t> setting_number(const std::string& value, uint64_t min, uint64_t max);

// A yes or no as a setting takes it (yes, true, on, 1; no, false, off, 0), or what it must be.
Result<bool> setting_yes_no(const std::string& value);

// Stores a setting's value where it goes, or passes on why the value was refused.
template <class T>
Result<void> setting_into(T& to, Result<T> value) {
    if (!value) return Error{value.error()};
    to = *value;
    return {};
}

// One of the names a setting takes, and what it stands for.
template <class T>
struct SettingChoice {
    const char* name;
    T value;
};

// What `value` names among `choices`, or what it must be ("must be a, b or c, not "x"").
template <class T, size_t N>
Result<T> setting_choice(const std::string& value, const SettingChoice<T> (&choices)[N]) {
    std::string names;
    for (size_t i = 0; i < N; ++i) {
        if (value == choices[i].name) return choices[i].value;
        names += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(choices[i].name);
    }
    return Error{"must be " + names + ", not " + pc::quoted(value)};
}

// The settings file's path ("" when neither XDG_CONFIG_HOME nor HOME is set).
std::string settings_file_path();

// What the reader does with a key of the file that no part it reads owns.
enum class OtherKeys : uint8_t {
    refused,      // a program: every key of the file must be one of its parts'
    passed_over,  // a tool reading only the parts it knows
};

// The machine's settings, and those of `parts`, from the file at `file` (none when it is empty
// or missing) and then the environment. On a bad value, the one-line reason naming the file and
// line or the variable; the first bad line ends the reading.
Result<Settings> read_settings(const std::string& file, std::span<const SettingsPart> parts = {},
                               OtherKeys other_keys = OtherKeys::refused);

// The commented file of defaults of the machine and `parts`, as written on first use: the
// sections in the order they first come, each with every part's rows of it.
std::string default_settings_file(std::span<const SettingsPart> parts = {});

// Writes the default file at `file` when there is none yet (and its folders); a file that cannot
// be written is left alone, as the defaults hold without it.
void write_default_settings_file(const std::string& file, std::span<const SettingsPart> parts = {});

}  // namespace pc
