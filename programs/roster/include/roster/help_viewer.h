// The help viewer: a help file shown in a scrolling window over the dialog that asked for it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace roster {

// Help file numbers the dialogs pass to `show_help`.
inline constexpr uint8_t kHelpMainMenu = 1;
inline constexpr uint8_t kHelpAddStudent = 2;
inline constexpr uint8_t kHelpAutosave = 3;
inline constexpr uint8_t kHelpDirectories = 4;

// The viewer keeps this many body lines of a file, each cut to this many characters.
inline constexpr size_t kHelpMaxLines = 150;
inline constexpr size_t kHelpLineChars = 60;
// Body lines on one page (rows 5..21 of the window).
inline constexpr int32_t kHelpPageLines = 17;

// What a missing or unreadable help file shows as its one body line.
inline constexpr std::string_view kHelpNotFound = "This help file could not be found.";

// A help file as the viewer holds it: line 1 is the title, the rest the body.
struct HelpText {
    std::string title;
    std::vector<std::string> lines;
};

// The file name of help file `number` (1..4).
std::string_view help_file_name(uint8_t number);

// Reads the named help file (the title cut to 255 characters, at most 150 body lines of 60
// characters each); a file that cannot be opened gives its name as the title and one line
// saying it was not found.
HelpText read_help_file(std::string_view name);

// The first body line shown after the key with scan code `scan`, in a file of `count` lines;
// always within 1 .. max(1, count - 16).
int32_t help_top_after_key(int32_t top, int32_t count, uint8_t scan);

// Shows help file `number` (1..4) until Escape; the screen is as it was when it returns.
void show_help(uint8_t number);

}  // namespace roster
