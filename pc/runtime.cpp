#include "pc/runtime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/boot.h"
#include "pc/capture.h"
#include "pc/crt.h"
#include "pc/display/display.h"
#include "pc/dump.h"
#include "pc/host_file.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/quote.h"
#include "pc/record.h"
#include "pc/signals.h"

// The linker's start of the program image; WebAssembly has none (its code offsets start at 0).
extern "C" __attribute__((weak)) char __executable_start;

namespace pc {

namespace {

constexpr uint8_t kBadSetup = 2;
// The program ended well but the animation it was asked to write is lost.
constexpr uint8_t kCaptureLost = 1;

[[noreturn]] void refuse(const char* program, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    capture::abandon_all();  // an animation started before the display was refused
    std::exit(kBadSetup);
}

// An input script is a few KiB; anything past this is no script.
constexpr uint64_t kMaxScriptBytes = 4 << 20;

bool load_script(const std::string& path, Script& script, std::string& error) {
    const HostFileText file = read_host_file(path, kMaxScriptBytes);
    if (file.fault.kind == HostFileFault::Kind::too_large) {
        error = "the input script " + quoted(path) + " is larger than 4 MiB";
        return false;
    }
    if (!file) {
        error = "cannot read the input script " + quoted(path) + ": " + file.fault.reason();
        return false;
    }
    std::string why;
    if (!parse_script(file.text, script, why)) {
        error = "input script " + quoted(path) + ", " + why;
        return false;
    }
    return true;
}

// The code location of an error stop, as segment and offset of the caller in the program image.
std::string location_of(const void* return_address) {
    const uintptr_t offset = reinterpret_cast<uintptr_t>(return_address) -
                             reinterpret_cast<uintptr_t>(&__executable_start);
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>((offset >> 16) & 0xFFFF),
                  static_cast<unsigned>(offset & 0xFFFF));
    return text;
}

}  // namespace

namespace machine {

void boot(int argc, char** argv, const char* name, void (*body)(), Prefers prefers,
          const display::HostDisplays& hosts) {
    std::string error;
    const std::string settings_file = settings_file_path();
    write_default_settings_file(settings_file, hosts.settings);
    // Every setting is checked before anything runs, the displays' too, whichever is chosen.
    auto settings = read_settings(settings_file, hosts.settings);
    if (!settings) refuse(name, settings.error());
    machine::reset(*settings);
    machine::State& s = machine::state();
    s.program = name;
    s.run_time.arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);

    if (!settings->script.empty() && !load_script(settings->script, s.script.script, error))
        refuse(name, error);
    if (!settings->record.empty()) {
        if (auto started = record::start(settings->record, name, s.run_time.arguments); !started)
            refuse(name, started.error());
    }
    if (!settings->capture.empty()) {
        s.capture = capture::Capture::start(settings->capture,
                                            {.four_thirds = settings->capture_four_thirds,
                                             .browser_delays = settings->capture_browser_delays,
                                             .skip_power_on = true},
                                            error);
        if (!s.capture) refuse(name, error);
    }
    // A signal while the display takes the host is handled as soon as it has.
    signals::install();
    s.display = display::make_display(settings->display, prefers, hosts, name, error);
    if (!s.display) refuse(name, error);
    s.headless = s.display->is_headless();
    // Headless by default and no script to run: nothing could ever reach the program.
    if (s.headless && settings->display == display::Choice::automatic && settings->script.empty()) {
        s.display.reset();
        refuse(name, error + " (PC_DISPLAY=headless with PC_SCRIPT runs without one)");
    }
    s.script.given = !settings->script.empty() || s.headless;
    s.virtual_clock = s.headless;
    if (!s.headless) signals::install_crash_restore();
    machine::show_status();
    machine::service();
    body();
    halt(0);
}

}  // namespace machine

const std::vector<std::string>& args() {
    return machine::state().run_time.arguments;
}

ExitProc exit_proc() {
    return machine::state().run_time.exit_proc;
}
void set_exit_proc(ExitProc proc) {
    machine::state().run_time.exit_proc = proc;
}
uint8_t exit_code() {
    return machine::state().run_time.exit_code;
}
uint16_t error_number() {
    return machine::state().run_time.error;
}

void halt(uint8_t code) {
    machine::finish(code, "");
}

void run_error(uint16_t number) {
    std::string line = "Runtime error " + std::to_string(number) + " at " +
                       location_of(__builtin_return_address(0));
    machine::state().run_time.error = number;
    if (bios_video_mode() != kModeGraphics) crt::write_line(line);
    machine::finish(static_cast<uint8_t>(number), line);
}

namespace machine {

void finish(uint8_t code, const std::string& message) {
    State& s = state();
    RunTime& run = s.run_time;
    run.exit_code = code;
    // An exit procedure may end the program again; the chain then goes on from where it is.
    while (ExitProc p = run.exit_proc) {
        run.exit_proc = nullptr;
        p();
    }
    if (!run.finished) {
        run.finished = true;
        if (s.headless && s.settings.dump_dir) write_dump("exit");
        record::finish();
        if (s.capture) {
            // The screen the exit chain left is the animation's last frame.
            s.capture->add(frame());
            std::string why;
            if (!s.capture->finish(refresh_at(now_ns()) + 1, why)) {
                std::fprintf(stderr, "%s: %s\n", s.program.c_str(), why.c_str());
                if (run.exit_code == 0) run.exit_code = kCaptureLost;
            }
        }
        if (s.display) s.display->restore();
    }
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(run.exit_code);
}

}  // namespace machine

}  // namespace pc
