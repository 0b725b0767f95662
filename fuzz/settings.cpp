// fuzz-links: pc_internal pc_testing pc_display_terminal pc_display_window_options
// The settings file's reader on any file, with the rows of every part a program reads: a refusal
// says why without a control byte, and a line it names is one the file has.
#include "pc/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pc/quote.h"
#include "pc/terminal/options.h"
#include "pc/testing.h"
#include "pc/window/options.h"

extern char** environ;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::testing::enter_scratch_folder_until_exit();
    // Only the file speaks: a PC_* variable would override it or be the error.
    for (char** e = environ; *e;) {
        const std::string_view entry = *e;
        if (entry.starts_with("PC_"))
            unsetenv(std::string(entry.substr(0, entry.find('='))).c_str());
        else
            ++e;
    }
    pc::testing::write_file("pc.ini", data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t lines = 0;
    for (size_t i = 0; i < size; ++i) lines += text[i] == '\n' || i + 1 == size;
    pc::display::TerminalOptions terminal;
    pc::display::Options window;
    const pc::SettingsPart parts[] = {pc::display::window_settings(window),
                                      pc::display::terminal_settings(terminal)};
    const pc::Result<pc::Settings> settings = pc::read_settings("pc.ini", parts);
    if (settings) return 0;
    const std::string& error = settings.error();
    if (error.empty() || pc::escaped(error) != error) __builtin_trap();
    constexpr std::string_view kLine = "pc.ini, line ";
    if (error.starts_with(kLine)) {
        const unsigned long line = std::strtoul(error.c_str() + kLine.size(), nullptr, 10);
        if (line < 1 || line > lines) __builtin_trap();
    }
    return 0;
}
