// The menu bar on row 1 and its six pull-down menus.
#pragma once
#include <cstdint>
#include <string_view>

namespace roster {

// Exit codes of `pull_down`, returned in place of an item number.
inline constexpr uint8_t kPullDownEscape = 253;
inline constexpr uint8_t kPullDownLeft = 254;
inline constexpr uint8_t kPullDownRight = 255;

// The 80-character bar text, written at (1, 1) in black on light grey.
inline constexpr std::string_view kMenuBarText =
    "     File      Student      Tools      Options      Printer      Help           ";

// Lets the user walk the bar and the pull-downs. On entry `menu` is the title to start on (1..6,
// 0 for none) and `item` the last item chosen; on return (menu, item) is the command chosen, or
// menu = 0 for none. The screen is as it was on entry.
void run_menu(uint8_t& menu, uint8_t& item);

// Shows pull-down `number` (1..6) with `item` selected and returns in `item` the item chosen
// with Enter, or kPullDownEscape, kPullDownLeft or kPullDownRight.
void pull_down(uint8_t number, uint8_t& item);

}  // namespace roster
