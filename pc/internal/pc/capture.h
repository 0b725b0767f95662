// Animations of a run (PC_CAPTURE, and the window's Shift+F12): every refresh whose picture
// changed becomes a frame, as the VGA shows it, in an animated GIF or PNG. The frames are
// rendered and encoded on a thread of the capture's own, so the program's pacing stays (on the
// machine's own in a web build without threads, the page's Animation). The
// file is written under a temporary name beside the requested one and takes its name only when
// the animation is complete: a kill leaves a whole file or none under that name.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pc/display/display.h"

namespace pc::capture {

enum class Format : uint8_t { gif, png };

// The format a file name asks for by its extension (.gif or .png, any case), if any.
std::optional<Format> format_of(const std::string& path);

struct Options {
    bool four_thirds = false;     // scaled to 4:3 by pixel replication (640x480 for mode 13h)
    bool browser_delays = false;  // GIF frames of at least 2 hundredths (see gif_encoder)
    // Frames before the first that shows something other than the power-on screen are left out.
    bool skip_power_on = false;
};

class Capture {
  public:
    // Starts an animation to `path`; nullptr with the reason in `error`.
    static std::unique_ptr<Capture> start(const std::string& path, Options options,
                                          std::string& error);
    // Finishes it (as `finish`), when it was not finished.
    ~Capture();

    // Takes the frame shown from `frame.refresh` on, when its picture differs from the last
    // frame taken; a second of the same refresh takes the first's place. Called on one thread
    // only (the machine's).
    void add(const display::Frame& frame);

    // Ends the animation at refresh `refresh`: the encoder writes what is left, the file takes
    // its name. False with the reason in `error` (the temporary file is then removed).
    bool finish(uint64_t refresh, std::string& error);

    const std::string& path() const;
    // Frames taken so far.
    uint64_t frames() const;

    struct Worker;

  private:
    explicit Capture(std::unique_ptr<Worker> worker);
    std::unique_ptr<Worker> worker_;
};

// For the crash and forced-exit paths: removes the temporary files of unfinished animations,
// with async-signal-safe calls only.
void abandon_all();

}  // namespace pc::capture
