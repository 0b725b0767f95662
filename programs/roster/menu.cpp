/*
 * Draws the menu bar and its pull-down windows and turns key presses into a menu and an item
 * number, both counted from 1. run_menu first lets the user settle on a title, then calls
 * pull_down in a loop; that call gives back a chosen entry or a code for Left, Right or Escape,
 * and Left and Right go round again with the neighbouring title. The tables kTitles and kPullDowns
 * are both indexed by title number minus 1, so their rows must stay in the same order.
 */
#include "roster/menu.h"

#include <array>

#include "pc/selection.h"
#include "roster/screen.h"

namespace roster {

namespace {

struct MenuEntry {
    std::string_view text;  // at most 25 characters
    std::string_view hint;  // at most 80 characters
};

struct BarTitle {
    std::string_view title;
    uint8_t x, w;  // written with three leading spaces over the bar text
    char hot_key;
    std::string_view hint;
};

// The numbers in a row depend on each other: entries start one column inside the frame (ix = x1 +
// 1), fill its width (iw = x2 - x1 - 1) and need y2 = count + 3. File has 6 entries, so they take
// rows 3 to 8 and the bottom of the frame is row 9.
struct PullDown {
    uint8_t x1, y1, x2, y2;  // the window
    uint8_t ix, iw;          // where items are written, with two leading spaces
    uint8_t count;
    const MenuEntry* entries;
};

constexpr uint8_t kTitleCount = 6;

// "ect." in the first two hints and "defults" in Options' are the program's own spellings, kept.
constexpr BarTitle kTitles[kTitleCount] = {
    {"File", 3, 10, 'F', "File management commands (Load, Save, ect.)"},
    {"Student", 13, 13, 'S', "Student editing commands (New, Delete, Edit, ect.)"},
    {"Tools", 26, 11, 'T', "Search, sorting, and quick entry functions"},
    {"Options", 37, 13, 'O', "Set defults & use special commands"},
    {"Printer", 50, 13, 'P', "Print and set printer options"},
    {"Help", 63, 10, 'H', "Get online help"},
};

constexpr MenuEntry kFileEntries[] = {
    {"Load class...", "Load an entire class"},
    {"Load student...", "Load one student"},
    {"Search & load...", "Search for selected students, then load them"},
    {"Save work", "Save work"},
    {"Save & close work", "Save & close work"},
    {"Exit program", "Save work and exit program"},
};
constexpr MenuEntry kStudentEntries[] = {
    {"Add student...", "Add a new student"},
    {"Delete student", "Delete student from the class"},
    {"Edit attributes", "Edit name, year, or student ID number"},
};
constexpr MenuEntry kToolsEntries[] = {
    {"Quick Entry...", "Enter service hours for any class"},
    {"Search...", "Find a student"},
    {"Sort...", "Sort a file or active work"},
};
constexpr MenuEntry kOptionsEntries[] = {
    {"Screen Saver...", "Change settings for screen saver"},
    {"Auto-save...", "Change settings for auto-save"},
    {"Directories...", "Set defult directories"},
    {"Printer...", "Set printer options"},
    {"Load Freshman...", "Load Freshman from Quendal"},
    {"Yearly Update...", "Shift class up a year"},
    {"Zip/Unzip files...", "Compress and Uncompress any or all files with PKZIP(tm)"},
};
constexpr MenuEntry kPrinterEntries[] = {
    {"Printer commands...", "Form feed, Line feed, Test printer"},
    {"Print work...", "Print all students in memory"},
    {"Print student.", "Print entire class"},
    {"Search & Print...", "Print selected students"},
    {"Print services", "Print list of services"},
};
constexpr MenuEntry kHelpEntries[] = {
    {"Getting started", "Getting started"},
    {"Contents...", "Table of contents"},
    {"Last Topic", "Go to last help screen"},
    {"Help on Help", "Help on Help"},
    {"About", "Show version and copywright information"},
};

constexpr PullDown kPullDowns[kTitleCount] = {
    {3, 2, 25, 9, 4, 21, 6, kFileEntries},      {13, 2, 33, 6, 14, 19, 3, kStudentEntries},
    {26, 2, 45, 6, 27, 18, 3, kToolsEntries},   {37, 2, 60, 10, 38, 22, 7, kOptionsEntries},
    {50, 2, 74, 8, 51, 23, 5, kPrinterEntries}, {60, 2, 80, 8, 61, 19, 5, kHelpEntries},
};

constexpr uint8_t kHighlight = 0x0F;
constexpr uint8_t kPlain = 0x70;

// Left of the first title is the last, right of the last is the first.
int wrap_title(int sel) {
    return wrap_focus(sel, kTitleCount);
}

uint8_t upper(uint8_t ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 'a' + 'A') : ch;
}

// The title whose hot key `ch` is (either case), or 0.
int hot_key_title(uint8_t ch) {
    for (int k = 1; k <= kTitleCount; ++k) {
        if (upper(ch) == static_cast<uint8_t>(kTitles[k - 1].hot_key)) return k;
    }
    return 0;
}

// Repaints all the titles, so the one that lost the focus goes back to plain. With sel at 0 none
// is lit and the status line stays as it was.
void draw_titles(int sel) {
    for (int k = 1; k <= kTitleCount; ++k) {
        const BarTitle& t = kTitles[k - 1];
        write_padded(t.title, t.x, 1, t.w, 4, k == sel ? kHighlight : kPlain);
        if (k == sel) {
            status_line(t.hint);
            pc::mark_selection(static_cast<uint8_t>(t.x - 1), 0);
        }
    }
}

}  // namespace

// item names the entry to start on and comes back as the chosen entry or a kPullDown code. number
// must be 1 to 6, as it indexes the tables unchecked.
void pull_down(uint8_t number, uint8_t& item) {
    const BarTitle& t = kTitles[number - 1];
    const PullDown& p = kPullDowns[number - 1];
    write_padded(t.title, t.x, 1, t.w, 4, kHighlight);
    const SavedScreen saved;
    draw_window("", p.x1, p.y1, p.x2, p.y2, kWhite, kBlack);
    int sel = item;
    int prev = 0;
    uint8_t ch = 0, scan = 0;
    for (;;) {
        // The loop polls without waiting, so drawing only after a change keeps idle passes from
        // rewriting the window. prev starts at 0 so that entry 1 is drawn at once.
        if (sel != prev) {
            for (int k = 1; k <= p.count; ++k) {
                const MenuEntry& e = p.entries[k - 1];
                // The colours are the reverse of the bar's: the window is white on black, so the
                // chosen entry takes kPlain to stand out.
                write_padded(e.text, p.ix, static_cast<uint8_t>(k + 2), p.iw, 3,
                             k == sel ? kPlain : kHighlight);
                if (k == sel) {
                    status_line(e.hint);
                    pc::mark_selection(static_cast<uint8_t>(p.ix - 1), static_cast<uint8_t>(k + 1));
                }
            }
        }
        prev = sel;
        poll_key(ch, scan);
        if (scan == kScanUp) --sel;
        if (scan == kScanDown) ++sel;
        sel = wrap_focus(sel, p.count);
        if (ch == kKeyEnter || ch == kKeyEscape || scan == kScanLeft || scan == kScanRight) break;
    }
    if (ch == kKeyEscape) {
        item = kPullDownEscape;
    } else if (scan == kScanLeft) {
        item = kPullDownLeft;
    } else if (scan == kScanRight) {
        item = kPullDownRight;
    } else {
        item = static_cast<uint8_t>(sel);
    }
}

// menu is both the title to start on and the result, 0 meaning Escape. After Escape at the bar
// item keeps its old value, so look at menu first.
void run_menu(uint8_t& menu, uint8_t& item) {
    const SavedScreen saved;
    write_at(kMenuBarText, 1, 1, kBlack, kLightGrey);
    int sel = menu;
    int prev = 0;
    uint8_t ch = 0, scan = 0;
    for (;;) {
        if (sel != prev) draw_titles(sel);
        prev = sel;
        poll_key(ch, scan);
        if (scan == kScanLeft) --sel;
        if (scan == kScanRight) ++sel;
        // This also handles a start value of 0, left by an earlier Escape: with no key pressed it
        // becomes 6, and the next pass lights Help.
        sel = wrap_title(sel);
        uint8_t key = upper(ch);
        if (key == kKeyEnter || key == kKeyEscape || hot_key_title(key) != 0 || scan == kScanDown) {
            break;
        }
    }
    // A hot key opens its own menu whichever title was lit: p counts as P, which is title 5.
    if (int hot = hot_key_title(ch); hot != 0) sel = hot;
    if (ch == kKeyEscape) {
        menu = 0;
        return;
    }
    for (;;) {
        status_line("");
        // Rewriting the bar clears the highlight that the previous pull_down gave its title.
        write_at(kMenuBarText, 1, 1, kBlack, kLightGrey);
        item = 1;
        pull_down(static_cast<uint8_t>(sel), item);
        if (item == kPullDownLeft) {
            sel = wrap_title(sel - 1);
        } else if (item == kPullDownRight) {
            sel = wrap_title(sel + 1);
        } else {
            break;
        }
    }
    menu = item == kPullDownEscape ? 0 : static_cast<uint8_t>(sel);
}

}  // namespace roster
