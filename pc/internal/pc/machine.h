// The machine's own state and the hooks between its services. Internal to pc: programs use
// the service headers (video.h, keyboard.h, ...), displays use display/display.h.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "pc/capture.h"
#include "pc/clock.h"
#include "pc/display/display.h"
#include "pc/interrupts.h"
#include "pc/keyboard.h"
#include "pc/result.h"
#include "pc/runtime.h"
#include "pc/script.h"
#include "pc/settings.h"
#include "pc/video.h"

namespace pc::machine {

inline constexpr uint32_t kPitHz = 1193180;

struct Dac {
    std::array<DacEntry, 256> entries{};
    uint8_t write_index = 0, write_component = 0;
    uint8_t read_index = 0, read_component = 0;
};

struct Pit {
    uint32_t divisor = 65536;     // 1..65536; 0 programmed means 65536
    int64_t phase_start_ns = 0;   // when the divisor took effect
    uint64_t interrupts_due = 0;  // interrupts fallen due since then that were dealt with
    uint8_t low_byte = 0;
    bool expect_high = false;
};

struct Interrupts {
    bool enabled = true;      // the processor's interrupt flag
    bool in_service = false;  // IRQ 0 awaiting its end-of-interrupt
    bool in_handler = false;  // a handler is running (no nested delivery)
    bool pending = false;     // one interrupt held back while disabled or in service
    InterruptHandler timer = nullptr;
};

struct Keyboard {
    std::deque<BiosKey> buffer;            // what the BIOS holds, at most kKeyBufferSize
    std::deque<BiosKey> type_ahead;        // script keys waiting for room
    uint8_t crt_pending_scan = 0;          // crt::read_key's second half of an extended key
    uint64_t last_poll_slot = UINT64_MAX;  // see `poll_slot_at`
};

struct ScriptState {
    bool given = false;  // a script was set (or the display is headless)
    Script script;
    size_t next = 0;
    uint32_t idle_polls = 0;
    bool watching = false;  // the script is used up and the program waits for input
    int64_t watch_start_ns = 0;
    uint32_t watch_polls = 0;
    bool used_up() const { return next >= script.commands.size(); }
};

// What tells a program that only polls for a key, with nothing changing, from one that works
// between its polls (see `quiet_since_last_poll`).
struct Quiet {
    uint64_t service_calls = 0;          // service() calls so far
    uint64_t calls_at_poll_end = 0;      // ... when the last poll ended
    int64_t poll_end_host_ns = 0;        // the host's clock then
    bool last_poll_empty = false;        // it found no key
    bool program_has_bios_data = false;  // the program holds 0040h, where the tick is counted
    // The picture last presented; made on a host display only (headless has no use for it).
    std::unique_ptr<display::Snapshot> shown;
};

// The clock's rules, kept here and in machine.cpp's clock functions: machine time is the host's
// monotonic time since start less the time spent paused (headless: a virtual clock that moves only
// when the machine lets time pass). Everything timed reads it: timer interrupts, the BIOS tick,
// retrace, delays and the pacing of key polls, so pausing stops them all at once and a program's
// own time stays consistent with the pace.
struct Clock {
    // Key polls are paced to at most this many a second (0: unpaced); the host keys step it.
    uint32_t frames_per_second = kRefreshesPerSecond;
    bool paused = false;
    int64_t paused_since_host_ns = 0;
    int64_t paused_total_ns = 0;  // host time spent paused before now
};

// The run time's part of a run (runtime.cpp).
struct RunTime {
    std::vector<std::string> arguments;  // the command line without the program's own name
    ExitProc exit_proc = nullptr;        // the exit-procedure chain's variable
    uint8_t exit_code = 0;
    uint16_t error = 0;     // the error stop's number, else 0
    bool finished = false;  // the end's dump and display restore are done
};

struct Pointer {
    bool shown = false;
    int16_t x = 320, y = 100;
    uint8_t buttons = 0;
};

// What programs reach through segments: video memory and the BIOS data area.
struct Memory {
    std::array<uint8_t, 65536> graphics, mono_text, colour_text, bios_data;
};
struct FreeMemory {
    void operator()(Memory* memory) const;
};
using MemoryPtr = std::unique_ptr<Memory, FreeMemory>;
// Zeroed memory from calloc: the pages a run never writes cost its start nothing.
MemoryPtr zeroed_memory();

struct State {
    Settings settings;
    std::string program = "pc";
    MemoryPtr memory = zeroed_memory();
    uint8_t cursor_start = 6, cursor_end = 7;
    display::Frame::Selection selection;  // what the program marked as selected
    Dac dac;
    Pit pit;
    Interrupts irq;
    Keyboard keyboard;
    ScriptState script;
    Pointer pointer;
    RunTime run_time;
    bool headless = true;  // no host screen: virtual clock, dumps
    bool virtual_clock = true;
    Clock clock;
    int64_t virtual_ns = 0;
    int64_t real_start_ns = 0;
    bool status_read_last = false;  // the last port access was a read of 3DAh
    uint8_t status_last = 0;
    uint64_t presented_refresh = UINT64_MAX;
    Quiet quiet;
    std::unique_ptr<display::Display> display;
    std::unique_ptr<capture::Capture> capture;  // PC_CAPTURE's animation
};

// The machine; made with defaults (headless, virtual clock, paced) on first use.
State& state();

// Puts the machine back to its power-on state with `settings`, as a program finds it at its
// start: every file an earlier run left open is closed and the heap is empty (tests boot many
// runs in one process this way).
void reset(const Settings& settings);

// Machine time in nanoseconds.
int64_t now_ns();
// Lets machine time pass until `t_ns`: the virtual clock jumps, the real one sleeps (waking early
// for host input when `wake_on_input`).
void pass_until(int64_t t_ns, bool wake_on_input);
// Index of the pacing slot (1 / frames_per_second long) at `t_ns`, and the time a slot starts;
// at 70 frames a second the slots are the display refreshes.
uint64_t poll_slot_at(int64_t t_ns);
int64_t poll_slot_start(uint64_t slot);

// Tells the display the machine's status (paused, speed).
void show_status();
// Starts an animation of the run into `path` (the window's Shift+F12, the page's Animation), or
// ends the one being written; the status shows what is written. Whether one is being written
// after it, or why the one started or ended failed (also reported on standard error).
Result<bool> toggle_capture(const std::string& path);
// Stops the machine's clock or lets it go on (the pause host key).
void toggle_pause();
// Steps the pace of key polls down or up (the speed host keys).
void step_speed(bool faster);
// The speed after `fps` one step down or up (0 is unpaced, the step above 70).
uint32_t speed_step(uint32_t fps, bool faster);

// Called at every service call: pending host signals, due timer interrupts, the display refresh.
void service();
// `service` for a call that only changes what the picture shows (the cursor): it leaves the
// quiet wait be, since the quiet rule compares the picture anyway. A text field's editor places
// the cursor before each poll.
void picture_service();
// Shows video memory on the display when a refresh has begun since it last did; called also
// where the program takes no other service (the heap), so that the screen never freezes.
void refresh_display();
// Shows video memory on the display now, also within a refresh that has shown it once (before
// a script's `wait`, which would otherwise show the frame before for the whole wait); a capture
// takes it in place of the refresh's first.
void present_now();
// `refresh_display` for callers that come by thousands of times a refresh (the heap): only one
// call in 64 reads the clock, which in the browser costs more than taking a block.
void refresh_display_now_and_then();
// Hands the display's host input to the machine (keys, pointer, quit).
void pump_host();

// A file of the current folder was written and closed, or deleted: the display keeps it.
void files_changed();

// Accepts a key from a display into the buffer; false when it is full (the BIOS beeps and drops
// the key).
bool accept_key(BiosKey key);
// Moves the pointer (clamped to the driver's 0..639 x 0..199) from a display or a script.
void move_pointer(int16_t x, int16_t y, uint8_t buttons);
// Moves script keys waiting for room into the buffer.
void feed_type_ahead();

// True at the start of a keyboard poll when the program did nothing but poll since the last
// one, which found no key: it made no other service call, spent next to no time, and its
// picture is the one presented. Only on a host display without a script (a script counts
// polls; headless keeps its virtual clock).
bool quiet_since_last_poll();
// A keyboard poll ends, having found a key or not.
void poll_ended(bool found_key);

// A keyboard poll found the buffer empty: runs the script, paces, and watches for the end of
// input; `quiet` as found by `quiet_since_last_poll` when the poll began. Returns when the poll
// is done; the buffer may have keys now.
void empty_poll(bool quiet);

// The text page the current mode shows (B800h, or B000h in mode 7).
const uint8_t* text_page();

// The frame a display shows now.
display::Frame frame();

}  // namespace pc::machine

namespace pc::heap {

// A new run's empty heap: what earlier runs left taken is no longer charged (machine::reset).
void start_run();

// Whether small blocks given back are kept for the next request of their size (the default) or
// go back to the host as large ones do: a switch for the tests and benchmarks of both ways.
void keep_small_blocks(bool keep);

}  // namespace pc::heap

namespace pc::dos {

// Closes every file the program left open, as DOS does when a program ends (machine::reset).
void close_all();

// Tests: `hook` runs before every host read of a DOS file (nullptr: none), so that a test can
// make the disk slow.
void set_read_hook(void (*hook)());

// Tests: with `refuse`, every lock is refused as a file system that takes no locks refuses it.
void refuse_locks(bool refuse);

}  // namespace pc::dos
