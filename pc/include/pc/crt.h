// The console library: text output at the cursor, line input, keys and delays.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::crt {

// Clears the text screen (spaces in attribute 07h) and puts the cursor at (1, 1).
void clear_screen();

// Places the cursor at 1-based column `x` (1..80), row `y` (1..25); other values are ignored.
void goto_xy(uint8_t x, uint8_t y);
uint8_t where_x();
uint8_t where_y();

// Writes text at the cursor in attribute 07h; CR, LF, BS and BEL act as on a console, the
// screen scrolls up at the bottom. In graphics modes nothing is drawn.
void write(std::string_view text);
// `write`, then CR LF.
void write_line(std::string_view text = {});

// Reads a line from the keyboard, echoing it, until Enter (Backspace edits). Nullopt at the end
// of input (Ctrl-Z, or the end of redirected standard input with no input script).
std::optional<std::string> read_line();

// True when a key is waiting.
bool key_pressed();

// Reads one key, waiting for it: the character, or 0 and then (on the next call) the scan code.
uint8_t read_key();

// Lets `ms` milliseconds of machine time pass.
void delay(uint16_t ms);

}  // namespace pc::crt
