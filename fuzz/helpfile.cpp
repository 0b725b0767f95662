// fuzz-links: roster_lib pc_internal
// The help viewer on any help file: read, shown, paged to the end and back, closed; the
// screen must come back exactly as it was and nothing may be drawn outside it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/machine.h"
#include "pc/memory.h"
#include "roster/help_viewer.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enter_scratch_folder("fuzz-help");
    if (FILE* f = std::fopen("MainMenu.HLP", "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    pc::machine::reset(pc::Settings{});
    uint8_t* screen = pc::segment(pc::kColourTextSegment);
    for (int i = 0; i < 4000; ++i) screen[i] = static_cast<uint8_t>(i * 7);
    std::string before(reinterpret_cast<char*>(screen), 8192);
    for (uint8_t scan : {81, 81, 79, 73, 80, 71, 72}) pc::machine::accept_key({0, scan});
    pc::machine::accept_key({27, 1});
    roster::show_help(roster::kHelpMainMenu);
    if (std::memcmp(before.data(), screen, before.size()) != 0) __builtin_trap();
    return 0;
}
