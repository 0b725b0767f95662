// The run time: program start and end, the exit-procedure chain and the run-time error stop.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// The host screen a program would rather be shown on when PC_DISPLAY leaves the choice open:
// the window where one can be opened, or the terminal it runs in.
enum class Prefers : uint8_t { window, terminal };

// Boots the machine for the program `name` (settings, display, input script), runs `body`, then
// ends the program with exit code 0. A bad setting or input script ends it with exit code 2
// before `body` starts. Never returns. Defined by the library pc_displays, which brings the
// host displays.
[[noreturn]] void run(int argc, char** argv, const char* name, void (*body)(),
                      Prefers prefers = Prefers::window);

// The program's command-line arguments, without the program's own name.
const std::vector<std::string>& args();

// Ends the program with `exit_code`: the exit-procedure chain runs once, then the display puts
// the host back as it was.
[[noreturn]] void halt(uint8_t exit_code);

// The run-time error stop: writes "Runtime error N at SSSS:OOOO", then ends as `halt` (N).
[[noreturn]] void run_error(uint16_t error_number);

// The exit-procedure chain, in the manner of a variable: at program end the run time takes the
// installed procedure, clears the variable and calls it, until the variable stays empty. A
// module that installs its own procedure saves the one it found and puts it back when it runs.
using ExitProc = void (*)();
ExitProc exit_proc();
void set_exit_proc(ExitProc proc);

// During the exit chain: the exit code, and the error number of an error stop (else 0).
uint8_t exit_code();
uint16_t error_number();

}  // namespace pc
