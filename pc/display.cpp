/*
 * Compares and copies screen pictures, words the title that shows a program's status, and picks
 * the display a program runs on. A Frame only points at screen memory, while a Snapshot owns a
 * copy; its frame() gives that copy back as a Frame, so that same_picture can set an older picture
 * against a newer one. Choosing a display goes through factories handed in by the caller, whose
 * failures are gathered as text.
 */
#include "pc/display/display.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pc/display/factories.h"
#include "pc/signals.h"

namespace pc::display {

// Compares only what can be seen: a hidden pointer's position is ignored, and so are the text,
// cursor and selection in graphics mode.
bool same_picture(const Frame& a, const Frame& b) {
    if (a.mode != b.mode || a.pointer.shown != b.pointer.shown) return false;
    if (a.pointer.shown && (a.pointer.x != b.pointer.x || a.pointer.y != b.pointer.y)) return false;
    if (a.mode == kModeGraphics)
        return std::memcmp(a.pixels, b.pixels, kGraphicsBytes) == 0 &&
               std::memcmp(a.dac, b.dac, 256 * sizeof(DacEntry)) == 0;
    return a.cursor == b.cursor && a.selection == b.selection &&
           std::memcmp(a.text, b.text, kTextBytes) == 0;
}

void Snapshot::take(const Frame& frame) {
    // The other mode's memory is all zero: cleared only when it held the last picture, so that
    // a text screen's snapshots never write their pixels.
    const bool was_text = is_text();
    // Replaces the old mode, which is why was_text is worked out first.
    mode = frame.mode;
    cursor = frame.cursor;
    pointer = frame.pointer;
    selection = frame.selection;
    if (frame.mode == kModeGraphics) {
        if (was_text) text.fill(0);
        std::memcpy(pixels.data(), frame.pixels, kGraphicsBytes);
        std::copy(frame.dac, frame.dac + 256, dac.begin());
    } else {
        if (!was_text) {
            pixels.fill(0);
            dac.fill({});
        }
        std::memcpy(text.data(), frame.text, kTextBytes);
    }
}

// The result borrows this snapshot's memory: it must not outlive the snapshot, and the next take()
// changes what it shows.
Frame Snapshot::frame() const {
    Frame f;
    f.mode = mode;
    f.text = text.data();
    f.pixels = pixels.data();
    f.dac = dac.data();
    f.cursor = cursor;
    f.pointer = pointer;
    f.selection = selection;
    return f;
}

// The usual refresh rate goes unmentioned; a rate of 0 with a pause gives "name - unpaced -
// paused".
std::string status_title(const std::string& program, const Status& status) {
    std::string title = program;
    if (status.frames_per_second == 0)
        title += " - unpaced";
    else if (status.frames_per_second != kRefreshesPerSecond)
        title += " - " + std::to_string(status.frames_per_second) + " frames a second";
    if (status.paused) title += " - paused";
    if (!status.capture.empty()) title += " - capturing to " + status.capture;
    return title;
}

void Display::wait_input(int64_t timeout_ns) {
    signals::wait(nullptr, 0, timeout_ns);
}

namespace {

// What `factory` makes, or nullptr with its reason in `error`.
std::unique_ptr<Display> made(const Factory& factory, const char* title, std::string& error) {
    Result<std::unique_ptr<Display>> display = factory(title);
    if (!display) {
        error = display.error();
        return nullptr;
    }
    return std::move(*display);
}

}  // namespace

// A display asked for by name gives nullptr and a reason when it fails, with no fallback. Only an
// unset choice tries several and ends headless. A web factory, when there is one, overrides
// everything but an explicit headless.
std::unique_ptr<Display> make_display(Choice choice, Prefers prefers, const HostDisplays& hosts,
                                      const char* title, std::string& error) {
    if (choice == Choice::headless) return make_headless();
    if (hosts.web) return made(hosts.web, title, error);
    if (choice == Choice::terminal) return made(hosts.terminal, title, error);
    if (choice == Choice::window) return made(hosts.window, title, error);
    // Unset: the window where one can be opened, else the terminal where standard output is
    // one, else headless; a program that prefers the terminal takes it first when it runs in one.
    bool in_terminal = isatty(STDOUT_FILENO) && isatty(STDIN_FILENO);
    // These reasons stand for displays that are never tried; a factory that fails writes its own
    // over them.
    std::string no_terminal = "standard input and output are not a terminal";
    std::string no_window = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (in_terminal && prefers == Prefers::terminal) {
        if (auto d = made(hosts.terminal, title, no_terminal)) return d;
        // Keeps the terminal from being tried again after the window.
        in_terminal = false;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as unset.
    if ((x && *x) || (wayland && *wayland)) {
        if (auto d = made(hosts.window, title, no_window)) return d;
    }
    if (in_terminal) {
        if (auto d = made(hosts.terminal, title, no_terminal)) return d;
    }
    // Here `error` comes with a display, not nullptr: it tells why nothing is shown.
    error = "no terminal or window to show on: " + no_terminal + ", and " + no_window;
    return make_headless();
}

}  // namespace pc::display
