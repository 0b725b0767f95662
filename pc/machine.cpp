#include "pc/machine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "pc/boot.h"
#include "pc/clock.h"
#include "pc/dump.h"
#include "pc/memory.h"
#include "pc/record.h"
#include "pc/runtime.h"
#include "pc/signals.h"

namespace pc::machine {

namespace {

State* the_state = nullptr;

// Interrupts owed after a long host stall are dropped beyond this many, as a real PC that could
// not keep up would lose them.
constexpr uint64_t kMaxInterruptsPerService = 65536;

// The time from the PIT's phase start until `count` timer interrupts have fallen due.
int64_t interrupts_span_ns(uint64_t count) {
    auto clocks = static_cast<unsigned __int128>(count) * state().pit.divisor;
    return static_cast<int64_t>((clocks * kSecondNs + kPitHz - 1) / kPitHz);
}

// A program's loop from one poll to the next that takes longer than this on the host is doing
// work (a frame loop whose steps are too small to show, say), so it keeps a poll each refresh
// even while its picture stands. A loop that only polls takes well under a microsecond.
constexpr int64_t kTightLoopNs = 20'000;

// Quiet waits are for a program on a host display without a script: headless keeps its virtual
// clock, a script counts polls, and unpaced runs never wait.
bool may_wait_quietly(const State& s) {
    return !s.virtual_clock && s.clock.frames_per_second != 0 && !s.script.given && s.display;
}

constexpr int64_t kScriptPatienceNs = 10 * kSecondNs;
constexpr uint32_t kScriptPatiencePolls = 10000;

// Machine-level input from a display; the keys of one pump are recorded together.
struct HostInput final : display::Input {
    std::vector<BiosKey> accepted;
    void key(BiosKey k) override {
        if (accept_key(k)) accepted.push_back(k);
        state().script.watching = false;
    }
    void pointer_moved(int16_t x, int16_t y) override {
        move_pointer(x, y, state().pointer.buttons);
    }
    void quit() override { signals::raise_quit(); }
    void toggle_capture(const std::string& path) override {
        (void)machine::toggle_capture(path);  // the failure is on standard error
    }
    void command(display::HostCommand c) override {
        switch (c) {
            case display::HostCommand::pause:
                toggle_pause();
                break;
            case display::HostCommand::slower:
                step_speed(false);
                break;
            case display::HostCommand::faster:
                step_speed(true);
                break;
        }
    }
};

// The speeds the host keys step through, unpaced (0) above the top.
constexpr uint32_t kSpeedSteps[] = {1, 2, 5, 10, 20, 35, 50, kRefreshesPerSecond, 0};

// Paused, the machine sleeps until host input (the key that goes on, a close request) or a
// signal, which end any wait for input at once; this only bounds one wait.
constexpr int64_t kPausedWaitNs = 3600 * kSecondNs;

// While paused, the machine's thread stays here: host input is taken (the key that goes on, a
// close request, signals), and machine time stands still.
void hold_while_paused() {
    State& s = state();
    while (s.clock.paused) {
        signals::handle_pending();
        if (s.display) s.display->wait_input(kPausedWaitNs);
        pump_host();
    }
}

void deliver_timer_interrupts() {
    State& s = state();
    if (s.irq.in_handler) return;
    const Pit& pit = s.pit;
    int64_t elapsed = now_ns() - pit.phase_start_ns;
    if (elapsed <= 0) return;
    // Interrupt n falls due after n * divisor PIT clocks.
    auto pit_clocks = static_cast<unsigned __int128>(elapsed) * kPitHz / kSecondNs;
    uint64_t due = static_cast<uint64_t>(pit_clocks / pit.divisor);
    if (due <= s.pit.interrupts_due && !s.irq.pending) return;
    uint64_t owed = due - s.pit.interrupts_due + (s.irq.pending ? 1 : 0);
    if (owed > kMaxInterruptsPerService) owed = kMaxInterruptsPerService;
    s.pit.interrupts_due = due;
    s.irq.pending = false;
    for (uint64_t i = 0; i < owed; ++i) {
        if (!s.irq.enabled || s.irq.in_service || s.irq.timer == nullptr) {
            s.irq.pending = true;  // the controller keeps one request
            break;
        }
        s.irq.in_service = true;
        s.irq.in_handler = true;
        s.irq.timer();
        s.irq.in_handler = false;
    }
}

}  // namespace

void FreeMemory::operator()(Memory* memory) const {
    std::free(memory);
}

MemoryPtr zeroed_memory() {
    // Memory is an implicit-lifetime type: calloc's zeroed bytes are its object.
    auto* memory = static_cast<Memory*>(std::calloc(1, sizeof(Memory)));
    if (memory == nullptr) throw std::bad_alloc();
    return MemoryPtr(memory);
}

State& state() {
    if (the_state == nullptr) reset(Settings{});
    return *the_state;
}

void reset(const Settings& settings) {
    const bool fresh = the_state == nullptr;
    if (fresh) the_state = new State;  // lives for the whole run
    dos::close_all();
    heap::start_run();
    if (!fresh) {
        // Made anew in place, so that what holds the state goes on holding it.
        auto display = std::move(the_state->display);
        std::destroy_at(the_state);
        std::construct_at(the_state);
        the_state->display = std::move(display);
    }
    State& s = *the_state;
    s.settings = settings;
    s.dac.entries = standard_vga_palette();
    s.memory->bios_data[kBiosVideoModeOffset] = kModeColourText;
    for (size_t i = 0; i < 0x8000; i += 2) {
        s.memory->colour_text[i] = ' ';
        s.memory->colour_text[i + 1] = 0x07;
        s.memory->mono_text[i] = ' ';
        s.memory->mono_text[i + 1] = 0x07;
    }
    s.irq.timer = bios_timer_tick;
    s.clock.frames_per_second = settings.frames_per_second;
    s.real_start_ns = host_ns();
}

int64_t now_ns() {
    State& s = state();
    if (s.virtual_clock) return s.virtual_ns;
    const int64_t host = s.clock.paused ? s.clock.paused_since_host_ns : host_ns();
    return host - s.real_start_ns - s.clock.paused_total_ns;
}

void show_status() {
    State& s = state();
    if (s.display)
        s.display->show_status({s.clock.paused, s.clock.frames_per_second,
                                s.capture ? s.capture->path() : std::string()});
}

Result<bool> toggle_capture(const std::string& path) {
    State& s = state();
    std::string error;
    if (s.capture) {
        s.capture->finish(refresh_at(now_ns()) + 1, error);  // a failure leaves its reason
        s.capture.reset();
    } else {
        s.capture = capture::Capture::start(path,
                                            {.four_thirds = s.settings.capture_four_thirds,
                                             .browser_delays = s.settings.capture_browser_delays},
                                            error);
        // The picture on the screen is the first frame: an idle program presents no other
        // until it changes.
        if (s.capture) s.capture->add(frame());
    }
    show_status();
    if (error.empty()) return s.capture != nullptr;
    std::fprintf(stderr, "%s: %s\n", s.program.c_str(), error.c_str());
    return Error{error};
}

void toggle_pause() {
    State& s = state();
    if (s.virtual_clock) return;  // a virtual clock only moves when the machine says so anyway
    if (!s.clock.paused) {
        s.clock.paused = true;
        s.clock.paused_since_host_ns = host_ns();
    } else {
        s.clock.paused = false;
        s.clock.paused_total_ns += host_ns() - s.clock.paused_since_host_ns;
    }
    show_status();
}

uint32_t speed_step(uint32_t fps, bool faster) {
    const auto rank = [](uint32_t f) { return f == 0 ? UINT32_MAX : f; };
    if (faster) {
        for (uint32_t step : kSpeedSteps)
            if (rank(step) > rank(fps)) return step;
        return fps;
    }
    uint32_t below = fps;
    for (uint32_t step : kSpeedSteps)
        if (rank(step) < rank(fps)) below = step;
    return below;
}

void step_speed(bool faster) {
    State& s = state();
    s.clock.frames_per_second = speed_step(s.clock.frames_per_second, faster);
    s.keyboard.last_poll_slot = UINT64_MAX;  // slots of the new length start from now
    show_status();
}

void pass_until(int64_t t_ns, bool wake_on_input) {
    State& s = state();
    if (s.virtual_clock) {
        s.virtual_ns = std::max(s.virtual_ns, t_ns);
        return;
    }
    // Host input is taken while waiting, so a close request ends a delay or a retrace wait as
    // soon as it comes; a pause meanwhile holds machine time, and so the wait.
    for (;;) {
        int64_t left = t_ns - now_ns();
        if (left <= 0 || signals::pending()) return;
        if (s.display) {
            s.display->wait_input(s.clock.paused ? kPausedWaitNs : left);
            pump_host();
            if (wake_on_input && !s.keyboard.buffer.empty()) return;
        } else {
            std::this_thread::sleep_for(
                std::chrono::nanoseconds(std::min<int64_t>(left, kSecondNs / 10)));
        }
    }
}

uint64_t poll_slot_at(int64_t t_ns) {
    const uint32_t fps = state().clock.frames_per_second;
    if (t_ns < 0 || fps == 0) return 0;
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t_ns) * fps / kSecondNs);
}

int64_t poll_slot_start(uint64_t slot) {
    const uint32_t fps = std::max<uint32_t>(state().clock.frames_per_second, 1);
    auto ns = (static_cast<unsigned __int128>(slot) * kSecondNs + fps - 1) / fps;
    return static_cast<int64_t>(ns);
}

void service() {
    ++state().quiet.service_calls;
    picture_service();
}

void picture_service() {
    State& s = state();
    signals::handle_pending();
    if (s.clock.paused) hold_while_paused();
    deliver_timer_interrupts();
    refresh_display();
}

void refresh_display_now_and_then() {
    static uint32_t calls = 0;
    if (++calls % 64 == 0) refresh_display();
}

namespace {

// The frame video memory holds, to the display and the capture.
void show_frame() {
    State& s = state();
    const display::Frame f = frame();
    s.display->present(f);
    if (may_wait_quietly(s)) {
        if (!s.quiet.shown) s.quiet.shown = std::make_unique<display::Snapshot>();
        s.quiet.shown->take(f);
    }
    if (s.capture) s.capture->add(f);
}

}  // namespace

void refresh_display() {
    State& s = state();
    if (!s.display) return;
    const uint64_t r = refresh_at(now_ns());
    if (r == s.presented_refresh) return;
    s.presented_refresh = r;
    // Once a refresh the host's input is taken whatever the program is doing, so a close
    // request or the pause key is seen within a refresh even where it polls no keys.
    if (!s.headless) pump_host();
    show_frame();
}

void present_now() {
    State& s = state();
    if (!s.display) return;
    if (refresh_at(now_ns()) != s.presented_refresh)
        refresh_display();
    else
        show_frame();
}

void pump_host() {
    State& s = state();
    if (!s.display) return;
    HostInput input;
    s.display->pump(input);
    record::keys(input.accepted);
}

void files_changed() {
    State& s = state();
    if (s.display) s.display->files_changed();
}

bool accept_key(BiosKey key) {
    auto& buffer = state().keyboard.buffer;
    if (buffer.size() >= static_cast<size_t>(kKeyBufferSize)) return false;
    buffer.push_back(key);
    return true;
}

void move_pointer(int16_t x, int16_t y, uint8_t buttons) {
    Pointer& p = state().pointer;
    x = std::clamp<int16_t>(x, 0, 639);
    y = std::clamp<int16_t>(y, 0, 199);
    if (x == p.x && y == p.y && buttons == p.buttons) return;
    p.x = x;
    p.y = y;
    p.buttons = buttons;
    record::pointer(x, y, buttons);
}

void feed_type_ahead() {
    Keyboard& k = state().keyboard;
    while (!k.type_ahead.empty() && k.buffer.size() < static_cast<size_t>(kKeyBufferSize)) {
        k.buffer.push_back(k.type_ahead.front());
        k.type_ahead.pop_front();
    }
}

namespace {

// Runs script commands until one supplies input or time; true when it was a `wait`.
bool run_script() {
    ScriptState& sc = state().script;
    while (!sc.used_up()) {
        const ScriptCommand& c = sc.script.commands[sc.next++];
        switch (c.kind) {
            case ScriptCommand::Kind::keys:
                record::keys(c.keys);
                for (BiosKey k : c.keys) state().keyboard.type_ahead.push_back(k);
                feed_type_ahead();
                return false;
            case ScriptCommand::Kind::idle:
                if (c.count == 0) break;
                sc.idle_polls = c.count;
                return false;
            case ScriptCommand::Kind::wait:
                record::wait(c.count);
                present_now();
                pass_until(now_ns() + static_cast<int64_t>(c.count) * 1'000'000, false);
                service();
                return true;
            case ScriptCommand::Kind::dump:
                record::dump(c.name);
                write_dump(c.name);
                break;
            case ScriptCommand::Kind::mouse:
                move_pointer(c.x, c.y, c.buttons);
                break;
        }
    }
    return false;
}

// The program only polls and its picture stands: instead of a poll each refresh, the machine
// sleeps until host input or a signal, or until the program's own time needs it: its next timer
// interrupt when it hooked the timer or holds the BIOS data where the tick is counted (not
// before the next poll slot, where a paced poll would have seen it); else for as long as every
// interrupt falling due meanwhile can still be delivered. The service call after the wait
// delivers what fell due and presents, as the paced polls would have.
void wait_quietly(uint64_t slot) {
    State& s = state();
    const Pit& pit = s.pit;
    int64_t until = now_ns() + interrupts_span_ns(kMaxInterruptsPerService);
    if (s.irq.timer != bios_timer_tick || s.quiet.program_has_bios_data) {
        const int64_t next_interrupt =
            pit.phase_start_ns + interrupts_span_ns(pit.interrupts_due + 1);
        until = std::max(next_interrupt, poll_slot_start(slot + 1));
    }
    const int64_t left = until - now_ns();
    if (left > 0) s.display->wait_input(left);
    pump_host();
}

void pace_poll(bool quiet) {
    State& s = state();
    uint64_t slot = poll_slot_at(now_ns());
    if (s.clock.frames_per_second != 0 && slot == s.keyboard.last_poll_slot) {
        if (quiet)
            wait_quietly(slot);
        else
            pass_until(poll_slot_start(slot + 1), true);
        service();
        slot = poll_slot_at(now_ns());
    }
    s.keyboard.last_poll_slot = slot;
}

void watch_for_end_of_input() {
    State& s = state();
    ScriptState& sc = s.script;
    if (!sc.given || !sc.used_up() || sc.idle_polls > 0 || !s.keyboard.type_ahead.empty()) return;
    if (!sc.watching) {
        sc.watching = true;
        sc.watch_start_ns = now_ns();
        sc.watch_polls = 0;
    }
    ++sc.watch_polls;
    bool out_of_patience = s.clock.frames_per_second != 0
                               ? now_ns() - sc.watch_start_ns >= kScriptPatienceNs
                               : sc.watch_polls >= kScriptPatiencePolls;
    if (out_of_patience) finish(124, "input script ended while the program waited for input");
}

}  // namespace

bool quiet_since_last_poll() {
    State& s = state();
    const Quiet& q = s.quiet;
    if (!may_wait_quietly(s) || !q.last_poll_empty || q.service_calls != q.calls_at_poll_end ||
        !q.shown)
        return false;
    return host_ns() - q.poll_end_host_ns <= kTightLoopNs &&
           display::same_picture(frame(), q.shown->frame());
}

void poll_ended(bool found_key) {
    State& s = state();
    if (!may_wait_quietly(s)) return;
    s.quiet.last_poll_empty = !found_key;
    s.quiet.calls_at_poll_end = s.quiet.service_calls;
    s.quiet.poll_end_host_ns = host_ns();
}

void empty_poll(bool quiet) {
    State& s = state();
    ScriptState& sc = s.script;
    record::poll_started(now_ns());
    bool waited = false;
    if (sc.idle_polls > 0) {
        --sc.idle_polls;
    } else {
        waited = run_script();
        if (!s.keyboard.buffer.empty()) return record::poll_ended(now_ns(), true, false);
        if (sc.idle_polls > 0) --sc.idle_polls;  // this poll is the first idle one
    }
    pace_poll(quiet);
    record::poll_ended(now_ns(), !s.keyboard.buffer.empty(), waited);
    if (s.keyboard.buffer.empty()) watch_for_end_of_input();
}

const uint8_t* text_page() {
    State& s = state();
    return s.memory->bios_data[kBiosVideoModeOffset] == kModeMonoText
               ? s.memory->mono_text.data()
               : s.memory->colour_text.data();
}

display::Frame frame() {
    State& s = state();
    display::Frame f;
    f.mode = s.memory->bios_data[kBiosVideoModeOffset];
    f.text = text_page();
    f.pixels = s.memory->graphics.data();
    f.dac = s.dac.entries.data();
    f.cursor.column = s.memory->bios_data[0x50];
    f.cursor.row = s.memory->bios_data[0x51];
    f.cursor.start = s.cursor_start;
    f.cursor.end = s.cursor_end;
    f.pointer.shown = s.pointer.shown;
    f.pointer.x = s.pointer.x;
    f.pointer.y = s.pointer.y;
    f.selection = s.selection;
    f.refresh = refresh_at(now_ns());
    return f;
}

}  // namespace pc::machine
