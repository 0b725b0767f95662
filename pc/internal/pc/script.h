// Input scripts: the commands that feed a headless machine keys and time, and ask for dumps.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace pc {

struct ScriptCommand {
    enum class Kind : uint8_t { keys, idle, wait, dump };
    Kind kind = Kind::keys;
    std::vector<BiosKey> keys;  // keys: the keys to push, in order
    uint32_t count = 0;         // idle: polls; wait: milliseconds
    std::string name;           // dump: the dump's name
    int line = 0;
};

struct Script {
    std::vector<ScriptCommand> commands;
};

// Parses a script; on a malformed line, false with "line N: what is wrong" in `error`.
bool parse_script(std::string_view text, Script& script, std::string& error);

// The BIOS key for a key name of the script language ("Enter", "F3", "a", ...), if it is one.
bool key_by_name(std::string_view name, BiosKey& key);

// The BIOS key a US keyboard gives for code-page-437 character `ch` (scan 0 when it has none).
BiosKey key_for_char(uint8_t ch);

}  // namespace pc
