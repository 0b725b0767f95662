// pc::run as the programs call it in the web build: the machine on the browser's page.
#include <emscripten.h>
#include <sys/stat.h>

#include <string>

#include "pc/boot.h"
#include "pc/display/factories.h"
#include "pc/machine.h"
#include "pc/record.h"
#include "pc/runtime.h"

namespace pc {

void run(int argc, char** argv, const char* name, void (*body)(), Prefers prefers) {
    // The browser's file system starts with a umask of 0777, under which a file made as the
    // host's files are (a recording, a dump) could not even be read back: a usual one instead.
    umask(022);
    machine::boot(argc, argv, name, body, prefers, {.web = display::make_web});
}

}  // namespace pc

// The page's Stop of a recording it started (PC_RECORD): writes what is still counted and
// closes the script, which the page then offers as a download; the program goes on.
extern "C" EMSCRIPTEN_KEEPALIVE void pc_web_record_finish() {
    pc::record::finish();
}

// The page's Animation: starts a GIF of the run into `path`, or ends the one being written (the
// page then offers the file). "" when it did so, else the reason it failed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pc_web_animation(const char* path) {
    static std::string reason;
    const pc::Result<bool> toggled = pc::machine::toggle_capture(path);
    reason = toggled ? "" : toggled.error();
    return reason.c_str();
}
