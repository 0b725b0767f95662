// mousetest: mode 13h with the mouse pointer shown, until a line of input ends.
#include "pc/crt.h"
#include "pc/mouse.h"
#include "pc/runtime.h"
#include "pc/video.h"
#include "program_manifest.h"

namespace mousetest {

void main_program() {
    pc::set_video_mode(pc::kModeGraphics);
    pc::show_mouse_pointer();
    pc::crt::read_line();  // what was typed is discarded; the end of input ends the wait too
    // The mode and the pointer are left as they are, as the program always did.
}

}  // namespace mousetest

int main(int argc, char** argv) {
    pc::run(argc, argv, manifest::kName, mousetest::main_program, manifest::kPrefers);
}
