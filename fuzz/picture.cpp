// fuzz-links: gfx13_lib pc_testing
// The picture loader on any file: a whole picture loads, a short one ends with the run-time
// error 100. The error stop is caught through an exit procedure, so the fuzzer goes on.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "gfx13/graph.h"
#include "pc/heap.h"
#include "pc/runtime.h"
#include "pc/testing.h"

namespace {

struct ErrorStop {};
void throw_error_stop() {
    throw ErrorStop{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::testing::enter_scratch_folder_until_exit();
    pc::testing::write_file("STARS.PIC", data, size);
    pc::testing::boot();
    gfx13::alloc_page();
    gfx13::Palette pal{};
    pc::set_exit_proc(throw_error_stop);
    try {
        gfx13::load_picture("STARS.PIC", gfx13::back_page, pal);
        if (size < 204 * 320) __builtin_trap();  // a short picture must stop
    } catch (const ErrorStop&) {
        if (size >= 204 * 320 || pc::error_number() != 100) __builtin_trap();
    }
    pc::set_exit_proc(nullptr);
    gfx13::free_page();
    return 0;
}
