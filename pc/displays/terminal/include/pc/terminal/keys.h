// The key decoder of the terminal display: the bytes a terminal sends, as BIOS keys and pointer
// moves. Pure: no I/O, time comes in with the bytes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace pc::display {

struct TermEvent {
    // `interrupt` and `suspend`: the terminal's interrupt and suspend characters typed (not
    // pasted), which the terminal itself no longer turns into signals.
    enum class Kind : uint8_t { key, pointer, interrupt, suspend };
    Kind kind = Kind::key;
    BiosKey key;                  // key
    int16_t column = 0, row = 0;  // pointer: the 0-based cell the terminal's mouse is over
    bool operator==(const TermEvent&) const = default;
};

// The keys a terminal may describe that the input scripts do not name: Shift+Tab, F11 and F12
// (no program reads them; the pause key is one of them by default).
inline constexpr BiosKey kBackTab{0, scan_code(Scan::tab)};
inline constexpr BiosKey kF11{0, scan_code(Scan::f11)}, kF12{0, scan_code(Scan::f12)};

// One key string a terminal describes (from terminfo) and the key it stands for.
struct KeyString {
    std::string bytes;
    BiosKey key;
};

// How long a lone Escape waits for the rest of a sequence. Below 25 ms, so that the Escape key
// reaches the program within that time.
inline constexpr int64_t kEscapeWaitNs = 20'000'000;
// Over a network link a sequence may arrive in pieces further apart.
inline constexpr int64_t kRemoteEscapeWaitNs = 100'000'000;
// A bracketed paste that has been silent this long is taken as ended, so that a paste whose end
// mark was lost cannot swallow every later key.
inline constexpr int64_t kPasteQuietNs = 1'000'000'000;

// How a terminal's user has set up the keys the decoder does not take from terminfo.
struct KeySetup {
    int64_t escape_wait_ns = kEscapeWaitNs;
    uint8_t interrupt = 0x03, suspend = 0x1A;  // Ctrl-C, Ctrl-Z; 0 for none
};

class KeyDecoder {
  public:
    // `keys` are the terminal's own strings, tried before the xterm, VT and Linux-console
    // sequences every decoder knows.
    explicit KeyDecoder(const std::vector<KeyString>& keys = {}, KeySetup setup = {});

    // Decodes `bytes` that arrived at `now_ns` and appends what they complete to `out`; the
    // start of an unfinished sequence waits for the next bytes.
    void feed(std::string_view bytes, int64_t now_ns, std::vector<TermEvent>& out);

    // Settles what has waited too long by `now_ns`: a lone Escape becomes the Escape key, an
    // unfinished sequence is dropped, a sequence or string being dropped for its length ends, a
    // silent paste ends.
    void expire(int64_t now_ns, std::vector<TermEvent>& out);

    // When `expire` will have something to settle, if anything waits.
    std::optional<int64_t> deadline_ns() const;

  private:
    size_t step(size_t at, bool settle, std::vector<TermEvent>& out);
    size_t step_paste(size_t at, bool settle, std::vector<TermEvent>& out);
    size_t step_csi(size_t at, bool settle, std::vector<TermEvent>& out);
    size_t step_ss3(size_t at, bool settle, std::vector<TermEvent>& out);
    size_t step_apc(size_t at, bool settle);
    size_t step_escape_char(size_t at, std::vector<TermEvent>& out);
    size_t step_utf8(size_t at, bool settle, std::vector<TermEvent>& out);
    void run(bool settle, std::vector<TermEvent>& out);
    bool lookup(std::string_view seq, std::vector<TermEvent>& out) const;
    // `c` is the user's interrupt or suspend character.
    bool signal_char(uint8_t c) const;

    std::vector<KeyString> keys_;
    KeySetup setup_;
    std::string pending_;
    int64_t last_ns_ = 0;
    bool paste_ = false;
    bool skipping_ = false;         // dropping an over-long control sequence up to its final byte
    bool skipping_string_ = false;  // dropping an over-long APC string up to its end
    bool string_escape_ = false;    // the last byte dropped of it was ESC
};

}  // namespace pc::display
