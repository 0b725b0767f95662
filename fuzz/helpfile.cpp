// fuzz-links: roster_lib pc_testing
// The help viewer on any help file: read, shown, paged to the end and back, closed; the
// screen must come back exactly as it was and nothing may be drawn outside it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/memory.h"
#include "pc/testing.h"
#include "roster/help_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::testing::enter_scratch_folder_until_exit();
    pc::testing::write_file("MainMenu.HLP", data, size);
    pc::testing::boot();
    uint8_t* screen = pc::segment(pc::kColourTextSegment);
    for (int i = 0; i < 4000; ++i) screen[i] = static_cast<uint8_t>(i * 7);
    std::string before(reinterpret_cast<char*>(screen), 8192);
    for (uint8_t scan : {81, 81, 79, 73, 80, 71, 72}) pc::testing::type(pc::BiosKey{0, scan});
    pc::testing::type(pc::BiosKey{27, 1});
    roster::show_help(roster::kHelpMainMenu);
    if (std::memcmp(before.data(), screen, before.size()) != 0) __builtin_trap();
    return 0;
}
