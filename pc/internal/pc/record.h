// Recording a session as an input script (PC_RECORD): what was typed, the pointer's moves, and
// the polls and waits between them, so that replaying the file headless reaches the same
// screens. Each line is written as it happens, so a crash or a kill keeps everything before it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "pc/result.h"

namespace pc::record {

// Starts writing the session of `program`, started with `arguments`, to `path` (replacing the
// file).
Result<void> start(const std::string& path, const std::string& program,
                   const std::vector<std::string>& arguments);

// True while a session is being written.
bool active();

// A keyboard poll found the buffer empty at machine time `t_ns` (called before the poll runs the
// script and paces).
void poll_started(int64_t t_ns);
// The poll ended at `t_ns`: with a key, after a script `wait` (written already), or empty. An
// empty poll that took more than one refresh is written as the time it waited, else it counts
// as one idle poll.
void poll_ended(int64_t t_ns, bool found_key, bool script_waited);

// Keys that entered the machine together (from the host or the script).
void keys(const std::vector<BiosKey>& keys);
// The script let `ms` milliseconds of machine time pass.
void wait(uint32_t ms);
// The pointer moved.
void pointer(int16_t x, int16_t y, uint8_t buttons);
// The script asked for a dump.
void dump(const std::string& name);

// Writes what is still counted (the last idle polls) and closes the file; safe to call twice.
void finish();

}  // namespace pc::record
