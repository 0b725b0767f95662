// Mode 13h through the kitty graphics protocol, for terminals that answer its question: the
// picture as a PNG, which the terminal scales to the cells it is placed on. Pure.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::display {

// Appends the commands that replace the terminal's image of the picture (always image 1) with
// `png`, placed at the cursor over `columns` x `rows` cells, the cursor left where it is and
// no answers asked for; the data in base64, in pieces of at most 4096 bytes.
void append_kitty_image(std::string& out, std::string_view png, int columns, int rows);

// Appends the command that removes the picture's image (when the text screen comes back).
void append_kitty_removal(std::string& out);

}  // namespace pc::display
