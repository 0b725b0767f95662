// The X errors that must not end a program shown in a window.
#pragma once

namespace pc::display {

// An X error for a window that no longer exists is dropped instead of ending the program, as
// Xlib's default handler would. Called before SDL_Init: SDL's own handler passes errors on to
// the one it found, and puts that one back as it quits.
void drop_errors_of_closed_windows();

}  // namespace pc::display
