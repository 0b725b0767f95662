// Input scripts: the commands that feed a headless machine keys and time, and ask for dumps.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/clock.h"
#include "pc/keyboard.h"

namespace pc {

// The most polls one `idle` asks for: an hour of paced refreshes. Unpaced a poll takes next to
// no time, so a count past this would spin for hours; a recording writes more as several lines.
inline constexpr uint32_t kMaxIdlePolls = 3600 * kRefreshesPerSecond;

struct ScriptCommand {
    enum class Kind : uint8_t { keys, idle, wait, dump, mouse };
    Kind kind = Kind::keys;
    std::vector<BiosKey> keys;  // keys: the keys to push, in order
    uint32_t count = 0;         // idle: polls; wait: milliseconds
    std::string name;           // dump: the dump's name
    int16_t x = 0, y = 0;       // mouse: the pointer in driver units (0..639, 0..199)
    uint8_t buttons = 0;        // mouse: bit 0 left, bit 1 right, bit 2 middle
    int line = 0;
};

struct Script {
    std::vector<ScriptCommand> commands;
};

// Parses a script; on a malformed line, false with "line N: what is wrong" in `error`.
bool parse_script(std::string_view text, Script& script, std::string& error);

// The BIOS key for a key name of the script language ("Enter", "F3", "a", ...), if it is one.
bool key_by_name(std::string_view name, BiosKey& key);

// One script line that pushes `keys`: `text "..."` for two or more plain characters, else
// `key` with each key's name (or ch=N scan=M).
std::string format_keys(const std::vector<BiosKey>& keys);

}  // namespace pc
