// The one interface between the machine and the host's screen: a display shows the machine's
// state and turns host input into BIOS keys. It knows no program.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/result.h"
#include "pc/runtime.h"
#include "pc/settings.h"
#include "pc/video.h"

namespace pc::display {

// What a display may show, read-only, valid during `present`.
struct Frame {
    uint8_t mode = kModeColourText;   // 3, 7 or 13h
    const uint8_t* text = nullptr;    // 80x25 cells of (character, attribute) in text modes
    const uint8_t* pixels = nullptr;  // 320x200 palette indexes in mode 13h
    const DacEntry* dac = nullptr;    // 256 entries, 6-bit components
    struct Cursor {
        uint8_t column = 0, row = 0;  // 0-based
        uint8_t start = 6, end = 7;   // scan lines; bit 5 of start hides it
        bool visible() const { return (start & 0x20) == 0; }
        bool operator==(const Cursor&) const = default;
    } cursor;
    struct Pointer {
        bool shown = false;
        int16_t x = 320, y = 100;  // driver coordinates: 0..639 x 0..199 in mode 13h
        bool operator==(const Pointer&) const = default;
    } pointer;
    // The text cell of the program's selected item, for screen readers (see pc/selection.h).
    struct Selection {
        bool marked = false;
        uint8_t column = 0, row = 0;  // 0-based
        bool operator==(const Selection&) const = default;
    } selection;
    uint64_t refresh = 0;  // index of the display refresh (kRefreshesPerSecond a second)
};

inline constexpr int kTextBytes = kScreenColumns * kScreenRows * 2;
inline constexpr int kGraphicsBytes = kGraphicsWidth * kGraphicsHeight;

// True when `a` and `b` show the same picture: the same mode and pointer (its place only while
// it is shown) and, in text modes, the same cells, cursor and selection, in mode 13h the same
// pixels and DAC. The refresh index, and so the blink, is not part of the picture.
bool same_picture(const Frame& a, const Frame& b);

// A frame held by value, of what its mode shows (the rest stays zero): what a display keeps of
// the picture it showed last, to compare the next frame with and to draw from.
struct Snapshot {
    uint8_t mode = kModeColourText;
    std::array<uint8_t, kTextBytes> text{};
    std::array<uint8_t, kGraphicsBytes> pixels{};
    std::array<DacEntry, 256> dac{};
    Frame::Cursor cursor;
    Frame::Pointer pointer;
    Frame::Selection selection;
    bool is_text() const { return mode != kModeGraphics; }
    // Becomes a copy of `frame`.
    void take(const Frame& frame);
    // The snapshot as a frame to draw or compare (refresh 0); valid while the snapshot lives.
    Frame frame() const;
};

// What the user asks of the machine itself through a display's host keys.
enum class HostCommand {
    pause,   // stop the machine's clock, or let it go on
    slower,  // fewer frames a second
    faster,  // more frames a second
};

// The machine's own state, as a display shows it (in a title).
struct Status {
    bool paused = false;
    uint32_t frames_per_second = kRefreshesPerSecond;  // 0: unpaced
    std::string capture;                               // the animation being written, or empty
    bool operator==(const Status&) const = default;
};

// A title for `program` with what differs from a plain run: " - 20 frames a second" or
// " - unpaced", then " - paused", then what is being captured.
std::string status_title(const std::string& program, const Status& status);

// What a display gives the machine.
struct Input {
    virtual ~Input() = default;
    virtual void key(BiosKey key) = 0;                     // a key typed
    virtual void pointer_moved(int16_t x, int16_t y) = 0;  // driver coordinates
    virtual void quit() = 0;  // the user closed the display (as SIGTERM)
    virtual void command(HostCommand command) = 0;
    // Starts an animation of the run into `path`, or, with one being written, ends that one.
    virtual void toggle_capture(const std::string& path) = 0;
};

class Display {
  public:
    virtual ~Display() = default;
    // Shows the machine's state: called once per refresh (at the first service call in it),
    // whether or not anything changed; the display decides what changed (`same_picture`).
    virtual void present(const Frame& frame) = 0;
    // Hands host input that has arrived to `input`; never waits.
    virtual void pump(Input& input) = 0;
    // Waits at most `timeout_ns` for host input to arrive (an idle program waits here, for as
    // long as an hour); returns at once when some is there, and on a signal the machine handles
    // (`signals::wait`). The default sleeps the whole timeout unless a signal comes.
    virtual void wait_input(int64_t timeout_ns);
    // A file written in the current folder has been closed, or one deleted: a display that keeps
    // the folder in the host's storage (the browser's) has saved it when this returns.
    virtual void files_changed() {}
    // Shows the machine's status; called at start and whenever it changes.
    virtual void show_status(const Status&) {}
    // Puts the host back as it was found; safe to call more than once.
    virtual void restore() = 0;
    // For crash signals: the most urgent part of `restore`, with async-signal-safe calls only.
    virtual void emergency_restore() {}
    // True for the display that shows nothing (input scripts, dumps, the virtual clock).
    virtual bool is_headless() const { return false; }
    // Stops showing for a while (SIGTSTP) and takes the host again (on resume).
    virtual void suspend() {}
    virtual void resume() {}
};

// Makes a host display with `title` for its window or terminal, set up by the options its own
// settings filled; the reason when the host cannot show it.
using Factory = std::function<Result<std::unique_ptr<Display>>(const char* title)>;

// The displays that show the machine on the host, and their rows of the settings, read with
// the machine's before anything runs; headless is always there, inside pc.
struct HostDisplays {
    std::vector<SettingsPart> settings;
    Factory terminal;
    Factory window;
    Factory web;  // the browser's page: where it is given, the only host display
};

// Makes the display `choice` names, or, when it is automatic, the best available in the order
// `prefers` gives. On failure returns nullptr with the reason in `error`; when the best
// available is headless, `error` says why no terminal or window could be used.
std::unique_ptr<Display> make_display(Choice choice, Prefers prefers, const HostDisplays& hosts,
                                      const char* title, std::string& error);

}  // namespace pc::display
