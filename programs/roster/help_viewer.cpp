/*
 * Shows a help file in a scrolling window until Escape. show_help reads the text into a HelpText
 * first; then each key goes through help_top_after_key, which gives the number of the first
 * visible line, and draw_page paints from there. Line numbers count from 1 and become indexes only
 * where a line is fetched.
 */
#include "roster/help_viewer.h"

#include <algorithm>
#include <array>

#include "pc/dos.h"
#include "roster/screen.h"

namespace roster {

namespace {

constexpr std::array<std::string_view, 4> kHelpFiles = {"MainMenu.HLP", "AddStud.HLP",
                                                        "AutoSave.HLP", "Changedr.HLP"};

constexpr size_t kTitleChars = 255;
constexpr uint8_t kFirstRow = 5;
constexpr uint8_t kTextColumn = 21;
constexpr uint8_t kLineCells = 40;  // one space and 39 characters
constexpr uint8_t kTextAttr = 0x07;
constexpr std::string_view kHelpKeys = " Press <UP>, <DOWN>, <PGUP>, <PGDN>, <HOME>, <END>, <ESC>";

// Body lines 1..count when they fit on one page, else top .. top + 16, from row 5 down.
void draw_page(const HelpText& help, int32_t top) {
    const int32_t count = static_cast<int32_t>(help.lines.size());
    const int32_t first = count <= kHelpPageLines ? 1 : top;
    const int32_t shown = std::min(count, kHelpPageLines);
    for (int32_t k = 0; k < shown; ++k) {
        write_padded(help.lines[static_cast<size_t>(first + k - 1)], kTextColumn,
                     static_cast<uint8_t>(kFirstRow + k), kLineCells, 2, kTextAttr);
    }
}

}  // namespace

std::string_view help_file_name(uint8_t number) {
    // The number must be 1..4, as it is not checked here.
    return kHelpFiles[static_cast<size_t>(number - 1)];
}

HelpText read_help_file(std::string_view name) {
    HelpText help;
    pc::dos::OpenResult file = pc::dos::open_file(name, pc::dos::Access::read);
    // A file that cannot be opened still gives a page, with its name as title and one line of
    // text, so show_help needs no error path.
    if (!file) {
        help.title = std::string(name);
        help.lines.emplace_back(kHelpNotFound);
        return help;
    }
    pc::dos::read_line(file.handle, help.title, kTitleChars);
    std::string line;
    while (help.lines.size() < kHelpMaxLines &&
           pc::dos::read_line(file.handle, line, kHelpLineChars)) {
        help.lines.push_back(line);
    }
    pc::dos::close_file(file.handle);
    return help;
}

int32_t help_top_after_key(int32_t top, int32_t count, uint8_t scan) {
    switch (scan) {
        case kScanHome:
            top = 1;
            break;
        case kScanUp:
            top -= 1;
            break;
        case kScanPgUp:
            top -= kHelpPageLines;
            break;
        case kScanEnd:
            top = count - (kHelpPageLines - 1);
            break;
        case kScanDown:
            top += 1;
            break;
        case kScanPgDn:
            top += kHelpPageLines;
            break;
    }
    // With 40 lines the last top is 40 - 16 = 24, so Page Down from 20 gives 37 and then 24.
    // std::max holds the upper bound at 1 for a short text, since std::clamp needs it no lower
    // than the lower bound.
    return std::clamp(top, 1, std::max(1, count - (kHelpPageLines - 1)));
}

void show_help(uint8_t number) {
    const SavedScreen saved;
    const HelpText help = read_help_file(help_file_name(number));
    draw_window(help.title, 19, 3, 62, 23, kWhite, kBlack);
    status_line(kHelpKeys);
    const int32_t count = static_cast<int32_t>(help.lines.size());
    int32_t top = 1;
    int32_t prev = 0;
    for (;;) {
        uint8_t ch = 0, scan = 0;
        poll_key(ch, scan);
        top = help_top_after_key(top, count, scan);
        if (top != prev) {
            draw_page(help, top);
            prev = top;
        }
        if (ch == kKeyEscape) break;
    }
}

}  // namespace roster
