#include "surfview/surfview.h"

#include <string>

#include "gfx13/graph.h"
#include "gfx13/keys.h"
#include "mesh3d/freeform.h"
#include "mesh3d/mesh.h"
#include "mesh3d/trig.h"
#include "pc/crt.h"
#include "surfview/controls.h"
#include "surfview/frame.h"

namespace surfview {

namespace {

ViewState State;

void WriteMenu() {
    using pc::crt::write_line;
    // "What to you", "Hyperbloic Parabolid", "Funtion" and "Dopler" are the program's own
    // spellings, kept (HACKING.md, kept quirks).
    const char* lines[] = {
        "What to you wish to view?",
        "  1.  Hyperbloic Parabolid      ( Z = X^2-Y^2 )",
        "  2.  \"Circular Sin\" Funtion    ( Z = Sin(Sqrt(X^2+Y^2) )",
        "  3.  \"Dopler Sin\" Function     ( Z = Sin(Sqrt(X^2+Y^2)/(Sqrt(X^2+Y^2) )",
        "  4.  Freeform object           ( Loaded from disk)",
        "  5.  Exit",
    };
    for (const char* line : lines) {
        write_line(line);
        write_line();
    }
    pc::crt::write("Please press a number 1..5: ");
}

// Builds the mesh of a choice and sets its Distance and AutoRotate; false when there is
// nothing to show.
bool BuildChoice(uint8_t key) {
    using namespace mesh3d;
    State.AutoRotate = false;
    switch (key) {
        case '1':
            GenerateGrid(Paraboloid, -1, 1, -1, 1, 15, 15, false);
            State.View.Distance = 1024;  // Fix(4.0)
            return true;
        case '2':
            GenerateGrid(CircularSine, -10, 10, -10, 10, 30, 30, false);
            State.View.Distance = 7680;  // Fix(30.0)
            return true;
        case '3':
            GenerateGrid(DopplerSine, -10, 10, -10, 10, 30, 30, false);
            State.View.Distance = 7680;
            return true;
        case '4':
            if (!LoadFreeformObject("BOX.DAT")) {
                pc::crt::write_line("BOX.DAT holds more than " + std::to_string(MaxQuads) +
                                    " quads and cannot be shown.");
                return false;
            }
            State.View.Distance = 30720;  // Fix(120.0)
            State.AutoRotate = true;
            return true;
        default:
            return false;
    }
}

void RunView() {
    mesh3d::BuildTrigTables();
    StartView(State);
    gfx13::set_graphics_mode();
    // The mode set loads the standard palette, whose entry 255 is black like the background.
    gfx13::set_dac_entry(255, 63, 63, 63);
    gfx13::alloc_page();
    gfx13::clear_page(0, gfx13::back_page);
    for (;;) {
        RenderFrame(State);
        uint8_t key = 0, extended = 0;
        gfx13::read_key(key, extended);
        if (ApplyKey(State, key, extended)) break;
    }
    gfx13::free_page();
    gfx13::set_text_mode();
    mesh3d::FreeMesh();
}

}  // namespace

void Main() {
    pc::crt::clear_screen();
    for (;;) {
        WriteMenu();
        uint8_t key = 0, extended = 0;
        while (key == 0 && extended == 0) gfx13::read_key(key, extended);
        pc::crt::write_line();
        if (BuildChoice(key)) RunView();
        if (key == '5') {
            gfx13::flush_keys();
            return;
        }
    }
}

}  // namespace surfview
