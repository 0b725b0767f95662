/*
 * Runs the program from start-up to exit. main_program prepares the printer, settings and screen,
 * then alternates between run_menu, which fills menu_index and item_index, and dispatch_command,
 * which looks that pair up in kCommands. The loop ends on menu 1, item 6.
 */
#include "roster/program.h"

#include <new>

#include "pc/crt.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "roster/add_student.h"
#include "roster/autosave_dialog.h"
#include "roster/directories_dialog.h"
#include "roster/load_class.h"
#include "roster/menu.h"
#include "roster/screen.h"
#include "roster/settings.h"

namespace roster {

uint8_t menu_index = 1;
uint8_t item_index = 0;
StudentRec* student_buffer = nullptr;

namespace {

constexpr uint8_t kDesktopChar = 0xB1;  // ▒
constexpr uint16_t kRawMode = 0x20;     // bit 5 of the device information word

struct Command {
    uint8_t menu, item;
    void (*action)();
};

// The commands the program carries out; Exit program (1, 6) ends the menu loop instead.
constexpr Command kCommands[] = {
    {1, 1, load_class_dialog}, {2, 1, [] { add_student_dialog(*student_buffer); }},
    {4, 2, autosave_dialog},   {4, 3, directories_dialog},
    {6, 5, show_about},
};

// The printer is opened and set to raw mode once at start; nothing prints to it.
void open_printer() {
    pc::dos::OpenResult printer = pc::dos::open_file("LPT1", pc::dos::Access::write);
    // Without a printer the program simply goes on.
    if (!printer) return;
    uint16_t info = pc::dos::get_device_info(printer.handle);
    // The bit is added to the word just read, so the other bits are passed back unchanged.
    pc::dos::set_device_info(printer.handle, info | kRawMode);
}

void draw_desktop() {
    fill_screen(kDesktopChar, kWhite, kBlack);
    write_at(kMenuBarText, 1, 1, kBlack, kLightGrey);
    status_line("");
}

}  // namespace

void show_about() {
    const SavedScreen saved;
    draw_window("About", 25, 7, 55, 19, kWhite, kBlack);
    write_at("Talverin", 30, 9, kWhite, kBlack);
    write_at("Version 2.0", 35, 11, kWhite, kBlack);  // the program's own number, kept
    write_at("Service hours roll", 33, 13, kWhite, kBlack);
    write_at("Rebuilt in C++ for Linux", 29, 15, kWhite, kBlack);
    write_at("Press any key to continue", 28, 17, kWhite, kBlack);
    // A key should be waiting before drain_keys runs, because that reads first and tests
    // afterwards.
    wait_for_key();
    drain_keys();
}

// A pair without a row in kCommands does nothing; that covers menu 0 after Escape as well as Exit
// program.
void dispatch_command(uint8_t menu, uint8_t item) {
    for (const Command& c : kCommands) {
        if (c.menu == menu && c.item == item) c.action();
    }
}

void main_program() {
    open_printer();
    set_default_settings();
    // Must come before the first drawing, since it finds the segment that the drawing functions
    // write to.
    init_screen();
    set_cursor(false);
    draw_desktop();
    menu_index = 1;
    // Needed before the loop, because Add student dereferences student_buffer.
    student_buffer = new (pc::heap::alloc(sizeof(StudentRec))) StudentRec;
    do {
        run_menu(menu_index, item_index);
        dispatch_command(menu_index, item_index);
    } while (!(menu_index == 1 && item_index == 6));
    pc::crt::clear_screen();
    set_cursor(true);
}

}  // namespace roster
