// Xlib ends the program on any protocol error. SDL addresses windows that may close at any
// moment: it answers a clipboard request on the asker's window, and it wakes its own waiting
// thread with an event sent from a second connection, which may reach our window only after
// the program has closed it (the error then comes as SDL quits). The X server answers
// BadWindow, and nobody is left to serve, so such an error is dropped. Every other error goes
// to Xlib's handler, which ends the program.
#include "pc/window/x11_errors.h"

#include <X11/Xlib.h>

namespace pc::display {

namespace {

XErrorHandler previous = nullptr;

int on_error(::Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow) return 0;
    return previous ? previous(display, error) : 0;
}

}  // namespace

void drop_errors_of_closed_windows() {
    const XErrorHandler was = XSetErrorHandler(on_error);
    if (was != on_error) previous = was;
}

}  // namespace pc::display
